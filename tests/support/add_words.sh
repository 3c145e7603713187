# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the shell cases where several quotidor-cli write one slot at once.
#
# add_words CLI FOLDER TMP PREFIX [PAUSE]: once TMP/go exists, adds PREFIX1 ..
# PREFIX120 to 15/05/2024 10:00 of FOLDER, one --ajouter each, noting each
# word added in TMP/added and each failure in TMP/failed (errors in
# TMP/PREFIX.stderr). With PAUSE, sleeps PAUSE seconds after each ten, so that
# two shells meet often and keep adding for a while.
add_words()
{
    local cli="$1" folder="$2" tmp="$3" prefix="$4" pause="${5:-}" i status
    while [ ! -e "$tmp/go" ]; do sleep 0.01; done
    for i in $(seq 120); do
        status=0
        "$cli" --dossier "$folder" --ajouter "15/05/2024 10:00" "$prefix$i" >/dev/null \
            2>>"$tmp/$prefix.stderr" || status=$?
        if [ "$status" -eq 0 ]; then
            echo "$prefix$i" >>"$tmp/added"
        else
            echo "$prefix$i: status $status" >>"$tmp/failed"
        fi
        [ -z "$pause" ] || [ $((i % 10)) -ne 0 ] || sleep "$pause"
    done
}
