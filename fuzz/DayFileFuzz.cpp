// SPDX-License-Identifier: GPL-3.0-or-later
// The day-file readers on any bytes: the slot file gives 26 one-line texts,
// the memo file a text with "\n" breaks only, and either, saved again, reads
// back exactly as it was read, so that no page shown from a strange file
// changes by being saved. A file over its size bound is refused, and so is a
// save that would go over it: a file just under the bound grows when its
// line ends become CR LF.
#include "FuzzSupport.h"
#include "runtime/Errors.h"
#include "storage/DayFiles.h"

namespace
{

template <typename Step> bool Refused(Step step)
{
    try {
        step();
    } catch (const EInOutError&) {
        return true;
    }
    return false;
}

void CheckSlotFile(const QString& input, qint64 inputSize, const QString& saved)
{
    SlotTexts texts;
    if (Refused([&] { texts = ReadSlotFile(input); })) {
        FuzzCheck(inputSize > SlotFileMaxBytes, "only a slot file over the bound is refused");
        return;
    }
    FuzzCheck(inputSize <= SlotFileMaxBytes, "a slot file over the bound is refused");
    qint64 savedSize = 0;
    for (const QString& text : texts) {
        FuzzCheck(!text.contains(u'\r') && !text.contains(u'\n'), "a slot holds one line");
        savedSize += text.size() + 2;
    }
    if (savedSize > SlotFileMaxBytes) {
        FuzzCheck(Refused([&] { WriteSlotFile(saved, texts); }),
                  "slots over the bound are refused");
        return;
    }
    WriteSlotFile(saved, texts);
    FuzzCheck(ReadSlotFile(saved) == texts, "saved slots read back the same");
}

void CheckMemoFile(const QString& input, qint64 inputSize, const QString& saved)
{
    QString memo;
    if (Refused([&] { memo = ReadMemoFile(input); })) {
        FuzzCheck(inputSize > MemoFileMaxBytes, "only a memo file over the bound is refused");
        return;
    }
    FuzzCheck(inputSize <= MemoFileMaxBytes, "a memo file over the bound is refused");
    FuzzCheck(!memo.contains(u'\r'), "memo line breaks are \\n");
    // Every line followed by CR LF.
    const qint64 savedSize = memo.size() + memo.count(u'\n') + 2;
    if (savedSize > MemoFileMaxBytes) {
        FuzzCheck(Refused([&] { WriteMemoFile(saved, memo); }), "a memo over the bound is refused");
        return;
    }
    WriteMemoFile(saved, memo);
    FuzzCheck(ReadMemoFile(saved) == memo, "a saved memo reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = FileHolding("input", InputBytes(data, size));
    const QString saved = FuzzFolder().filePath("saved");
    CheckSlotFile(input, qint64(size), saved);
    CheckMemoFile(input, qint64(size), saved);
    return 0;
}
