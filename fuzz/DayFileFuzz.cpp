// The day-file readers on any bytes: the slot file gives 26 one-line texts,
// the memo file a text with "\n" breaks only, and either, saved again, reads
// back exactly as it was read, so that no page shown from a strange file
// changes by being saved.
#include "FuzzSupport.h"
#include "storage/DayFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = FileHolding("input", InputBytes(data, size));
    const QString saved = FuzzFolder().filePath("saved");

    const SlotTexts texts = ReadSlotFile(input);
    for (const QString& text : texts)
        FuzzCheck(!text.contains(u'\r') && !text.contains(u'\n'), "a slot holds one line");
    WriteSlotFile(saved, texts);
    FuzzCheck(ReadSlotFile(saved) == texts, "saved slots read back the same");

    const QString memo = ReadMemoFile(input);
    FuzzCheck(!memo.contains(u'\r'), "memo line breaks are \\n");
    WriteMemoFile(saved, memo);
    FuzzCheck(ReadMemoFile(saved) == memo, "a saved memo reads back the same");
    return 0;
}
