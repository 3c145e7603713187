# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the desktop tests: a private X display with openbox, the program
# started in a fresh working folder (its clock fixed by faketime when asked),
# driven with xdotool as a person would, and its files checked byte for byte.
#
# A case script sources this file, calls e2e_init PROGRAM, then the helpers.
# Every process started here is stopped by the EXIT trap, also on failure or
# when the time limit (E2E_LIMIT seconds, default 50) runs out.
# Set E2E_KEEP=1 to keep the temporary folder of a run.

set -euo pipefail
export LC_ALL=C.UTF-8 # the harness itself counts characters, not bytes

E2E_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
E2E_SOURCE_ROOT="$(cd "$E2E_HERE/../.." && pwd)"

# The client area is the menu bar above the 445 x 372 diary. The menu bar's
# height follows its font: e2e_start reads it from the box probe.
MENU_BAR=19
CLIENT_SIZE=""

e2e_log() { printf '  %s\n' "$*" >&2; }

e2e_fail()
{
    printf 'FAIL: %s\n' "$*" >&2
    e2e_dump
    exit 1
}

# --- Set-up and clean-up ---------------------------------------------------------

# A loopback port where nothing listens now, for a peer a case starts.
e2e_free_port()
{
    local port
    for _ in $(seq 200); do
        port=$((20000 + RANDOM % 40000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || {
            echo "$port"
            return 0
        }
    done
    return 1
}

# The programs as a package installs them, under DIR/prefix: the launcher as
# bin/quotidor, the command line program in libexec/quotidor; and a home of
# their own, DIR/home, with no QUOTIDOR_HOME. For the cases without a display
# too: e2e_install_launcher DIR LAUNCHER CLI.
e2e_install_launcher()
{
    mkdir -p "$1/prefix/bin" "$1/prefix/libexec/quotidor" "$1/home"
    cp "$2" "$1/prefix/bin/quotidor"
    ln -s "$3" "$1/prefix/libexec/quotidor/quotidor-cli"
    export HOME="$1/home" XDG_CACHE_HOME="$1/cache"
    unset QUOTIDOR_HOME
}

e2e_init()
{
    PROGRAM="$(readlink -f "$1")"
    [ -x "$PROGRAM" ] || {
        echo "no program at $1" >&2
        exit 2
    }
    E2E_TMP="$(mktemp -d /tmp/quotidor-e2e.XXXXXX)"
    WORK="$E2E_TMP/work"
    mkdir -p "$WORK" "$E2E_TMP/home" "$E2E_TMP/runtime"
    chmod 700 "$E2E_TMP/runtime"
    # No sound device in tests: every sound plays into nothing.
    printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$E2E_TMP/home/.asoundrc"
    export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    export TZ=UTC0
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME QUOTIDOR_HOME SESSION_MANAGER
    XVFB_PID="" WM_PID="" APP_PID="" WATCHDOG_PID="" MAIN_WID=""
    trap e2e_cleanup EXIT
    trap 'e2e_log "time limit or signal: stopping"; exit 124' TERM INT
    # In a process group of its own, so that the clean-up stops its sleep too.
    setsid bash -c 'sleep "$1" && kill -TERM "$2"' watchdog "${E2E_LIMIT:-50}" $$ \
        </dev/null >/dev/null 2>&1 &
    WATCHDOG_PID=$!
    e2e_start_display
}

e2e_stop_pid()
{
    local pid="$1"
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for _ in $(seq 20); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
}

e2e_cleanup()
{
    local rc=$?
    trap - EXIT TERM INT
    # A case that starts more than the program stops it first.
    if declare -F e2e_case_cleanup >/dev/null; then e2e_case_cleanup || true; fi
    e2e_stop_program
    # Programs started by the rows, each in a subshell of its own.
    local group
    for group in $(cat "$E2E_TMP/program.pids" 2>/dev/null); do
        kill -KILL -- "-$group" 2>/dev/null || true
    done
    e2e_stop_pid "$WM_PID"
    e2e_stop_pid "$XVFB_PID"
    [ -n "$WATCHDOG_PID" ] && kill -- "-$WATCHDOG_PID" 2>/dev/null
    if [ "${E2E_KEEP:-0}" = 1 ]; then
        echo "kept $E2E_TMP" >&2
    else
        rm -rf "$E2E_TMP"
    fi
    exit "$rc"
}

# Xvfb picks a free display itself (-displayfd), so cases can run side by side.
e2e_start_display()
{
    local fd_file="$E2E_TMP/display"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768x24}" -nolisten tcp 3>"$fd_file" \
        >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    # Waits of up to 15 s: a loaded 2-core machine can take several seconds.
    for _ in $(seq 300); do
        [ -s "$fd_file" ] && break
        sleep 0.05
    done
    [ -s "$fd_file" ] || e2e_fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$fd_file")"
    # openbox failed to come up now and then on a loaded machine: a second try,
    # and its own words in the failure report.
    local try
    for try in 1 2; do
        openbox --sm-disable >>"$E2E_TMP/openbox.log" 2>&1 &
        WM_PID=$!
        for _ in $(seq 300); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
            kill -0 "$WM_PID" 2>/dev/null || break
            sleep 0.05
        done
        e2e_log "openbox did not start (try $try): $(tail -n 3 "$E2E_TMP/openbox.log" | tr '\n' ' ')"
        kill "$WM_PID" 2>/dev/null || true
    done
    e2e_fail "openbox did not start"
}

# e2e_start_wayland: GNOME's compositor, mutter, nested in the case's X
# display as a Wayland compositor alone (no Xwayland), with its socket
# E2E_WAYLAND_DISPLAY in the runtime folder; the keys xdotool sends to its X
# window (WAYLAND_WID) reach the Wayland window that has its focus. Both
# mutter and Qt's Wayland plugin are test packages (scripts/deps.sh).
e2e_start_wayland()
{
    command -v mutter >/dev/null || e2e_fail "mutter is not installed (scripts/deps.sh test)"
    ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
        e2e_fail "qt6-wayland is not installed (scripts/deps.sh test)"
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || e2e_start_session_bus
    E2E_WAYLAND_DISPLAY="quotidor-e2e"
    setsid mutter --nested --wayland --no-x11 --wayland-display "$E2E_WAYLAND_DISPLAY" \
        >"$E2E_TMP/mutter.log" 2>&1 </dev/null &
    echo "$!" >>"$E2E_TMP/program.pids"
    e2e_wait_for 15 test -S "$XDG_RUNTIME_DIR/$E2E_WAYLAND_DISPLAY" ||
        e2e_fail "mutter did not start: $(tail -n 5 "$E2E_TMP/mutter.log")"
    WAYLAND_WID=""
    for _ in $(seq 100); do
        # Named "mutter" in the tree; xdotool's search by name misses it.
        WAYLAND_WID="$(xwininfo -root -tree 2>/dev/null | awk '$2 == "\"mutter\":" && !found { print $1; found = 1 }')"
        [ -n "$WAYLAND_WID" ] && break
        sleep 0.1
    done
    [ -n "$WAYLAND_WID" ] || e2e_fail "mutter's window did not appear"
    export E2E_WAYLAND_DISPLAY WAYLAND_WID
}

# Starts a D-Bus session bus of the case's own and exports its address; the
# clean-up stops it with the program.
e2e_start_session_bus()
{
    setsid dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$E2E_TMP/bus" \
        >/dev/null 2>&1 &
    echo "$!" >>"$E2E_TMP/program.pids"
    disown "$!"
    for _ in $(seq 100); do
        [ -s "$E2E_TMP/bus" ] && break
        sleep 0.05
    done
    [ -s "$E2E_TMP/bus" ] || e2e_fail "no session bus"
    export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$E2E_TMP/bus")"
}

# --- Rows of a table ----------------------------------------------------------

E2E_FAILED=()
E2E_ROWS=0

# e2e_row NAME COMMAND...: runs one row of a case in a fresh working folder, on
# the same display; a failing row is reported and the next one still runs.
# With E2E_ROW=N only the N-th row runs: CTest runs the rows of a long case as
# tests of their own, side by side.
e2e_row()
{
    local name="$1" status=0
    shift
    E2E_ROWS=$((E2E_ROWS + 1))
    if [ -n "${E2E_ROW:-}" ] && [ "$E2E_ROW" != "$E2E_ROWS" ]; then
        return 0
    fi
    echo "row: $name" >&2
    set +e
    (
        set -e
        trap e2e_stop_program EXIT
        WORK="$E2E_TMP/row$E2E_ROWS"
        mkdir -p "$WORK"
        "$@"
    )
    status=$?
    set -e
    if [ "$status" -eq 0 ]; then
        echo "  ok: $name" >&2
    else
        echo "  FAILED: $name" >&2
        E2E_FAILED+=("$name")
    fi
}

# Ends a table case: its status says whether every row passed.
e2e_finish()
{
    if [ ${#E2E_FAILED[@]} -gt 0 ]; then
        printf 'failed rows: %s\n' "${E2E_FAILED[*]}" >&2
        exit 1
    fi
    if [ -n "${E2E_ROW:-}" ]; then
        [ "$E2E_ROW" -le "$E2E_ROWS" ] || {
            echo "there is no row $E2E_ROW: the case has $E2E_ROWS" >&2
            exit 1
        }
        echo "row $E2E_ROW of $E2E_ROWS passed" >&2
        return 0
    fi
    echo "all $E2E_ROWS rows passed" >&2
}

# --- The program --------------------------------------------------------------

# e2e_start [COMMAND...]: starts the program (or COMMAND, e.g. the launcher) in
# $WORK with the clock of $E2E_TIME (a faketime start time such as
# '@2024-05-15 10:12:00', optionally followed by 'x60') and the locale
# $E2E_LOCALE (default C.UTF-8), from the folder $E2E_CWD (default $WORK); waits for the window with the caption
# $E2E_TITLE (default Quotidedor) and sets MAIN_WID.
e2e_start()
{
    local command=("$@")
    [ ${#command[@]} -gt 0 ] || command=("$PROGRAM")
    BOXES_LOG="$WORK.boxes"
    LAYOUT_LOG="$WORK.layout"
    : >"$BOXES_LOG"
    rm -f "$LAYOUT_LOG"
    if [ -n "${E2E_PROBE:-}" ]; then
        # Behind faketime's own preload, which must come first.
        command=(sh -c 'export LD_PRELOAD="${LD_PRELOAD:+$LD_PRELOAD:}$0"; exec "$@"'
            "$E2E_PROBE" "${command[@]}")
    fi
    if [ -n "${E2E_TIME:-}" ]; then
        # libfaketime preloaded directly rather than through the faketime
        # wrapper: the wrapper names a semaphore after its own process id and
        # leaves it behind when it is killed, and a later wrapper that gets
        # the same id then refuses to start ("sem_open: File exists").
        local libfaketime
        libfaketime="$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n1)"
        [ -n "$libfaketime" ] || e2e_fail "libfaketime is not installed"
        command=(env NO_FAKE_STAT=1 FAKETIME="$E2E_TIME" LD_PRELOAD="$libfaketime" "${command[@]}")
    fi
    local locale="${E2E_LOCALE:-C.UTF-8}" display=()
    # On the case's Wayland compositor, with no X display to fall back on.
    [ -z "${E2E_WAYLAND_DISPLAY:-}" ] ||
        display=(-u DISPLAY WAYLAND_DISPLAY="$E2E_WAYLAND_DISPLAY" QT_QPA_PLATFORM=wayland)
    # A sanitized build accepts the preloaded libraries ahead of its runtime.
    # Its allocator reads the clock only to hand memory back to the system:
    # through libfaketime that reading loads the time zone, which allocates,
    # and clang's allocator then waits on itself.
    (cd "${E2E_CWD:-$WORK}" && exec setsid env "${display[@]}" LC_ALL="$locale" LANG="$locale" \
        QUOTIDOR_E2E_BOXES="$BOXES_LOG" QUOTIDOR_E2E_LAYOUT="$LAYOUT_LOG" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:allocator_release_to_os_interval_ms=-1" \
        "${command[@]}") >>"$E2E_TMP/program.log" 2>&1 &
    APP_PID=$!
    echo "$APP_PID" >>"$E2E_TMP/program.pids"
    if [ -n "${E2E_WAYLAND_DISPLAY:-}" ]; then
        # A Wayland window has no X window: it is on screen once the probe
        # saw it show, inside the compositor's window, which takes the keys.
        [ -n "${E2E_PROBE:-}" ] || e2e_fail "a Wayland case needs the box probe"
        e2e_wait_for 15 test -s "$LAYOUT_LOG" || e2e_fail "the window did not appear on Wayland"
        MAIN_WID="$WAYLAND_WID"
        e2e_read_layout
        timeout 3 xdotool windowactivate --sync "$MAIN_WID" 2>/dev/null || true
        sleep 0.5
        return 0
    fi
    if [ "${E2E_BY_PID:-0}" = 1 ]; then
        # For cases that run two programs side by side: the window of this
        # process whose caption is the title (a box may open at the start).
        e2e_find_window_of "$APP_PID"
    else
        MAIN_WID="$(timeout 15 xdotool search --sync --onlyvisible --class '^quotidor$' 2>/dev/null |
            head -n1)" || true
    fi
    [ -n "$MAIN_WID" ] || e2e_fail "the window did not appear"
    e2e_wait_title "$MAIN_WID" "^${E2E_TITLE:-Quotidedor}( — Quotidor)?\$"
    e2e_read_layout
    # Bounded: a window with a modal box over it never becomes the active one.
    timeout 3 xdotool windowactivate --sync "$MAIN_WID" 2>/dev/null || true
    sleep 0.3
}

# Sets MENU_BAR and CLIENT_SIZE (WIDTHxHEIGHT) from what the box probe saw of
# the window that just showed.
e2e_read_layout()
{
    [ -n "${E2E_PROBE:-}" ] || return 0
    local tries=0 menu width height
    until [ -s "$LAYOUT_LOG" ]; do
        tries=$((tries + 1))
        [ $tries -le 50 ] || e2e_fail "the box probe did not report the window's layout"
        sleep 0.1
    done
    read -r menu width height <"$LAYOUT_LOG"
    MENU_BAR="$menu"
    CLIENT_SIZE="${width}x${height}"
}

# e2e_expect_box CAPTION TEXT: the box that opened last showed this caption
# and text (as the box probe recorded them; "\n" for a line break). TEXT may
# be an extended regular expression when E2E_MATCH=regex.
e2e_expect_box()
{
    local caption="$1" text="$2" line="" shown_caption shown_text
    [ -n "${E2E_PROBE:-}" ] || {
        e2e_log "no box probe: the text of the box is not checked"
        return 0
    }
    for _ in $(seq 30); do
        line="$(tail -n1 "$BOXES_LOG")"
        [ -n "$line" ] && break
        sleep 0.1
    done
    shown_caption="${line%%$'\t'*}"
    shown_text="${line#*$'\t'}"
    [ "$shown_caption" = "$caption" ] || e2e_fail "the box's caption is '$shown_caption', expected '$caption'"
    if [ "${E2E_MATCH:-exact}" = regex ]; then
        [[ $shown_text =~ $text ]] || e2e_fail "the box says '$shown_text', expected /$text/"
    else
        [ "$shown_text" = "$text" ] || e2e_fail "the box says '$shown_text', expected '$text'"
    fi
}

e2e_running() { [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; }

# The program runs in a process group of its own: the whole group is stopped.
e2e_stop_program()
{
    [ -n "${APP_PID:-}" ] || return 0
    if kill -0 "$APP_PID" 2>/dev/null; then
        kill -TERM -- "-$APP_PID" 2>/dev/null || true
        for _ in $(seq 20); do
            kill -0 "$APP_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL -- "-$APP_PID" 2>/dev/null || true
    fi
    wait "$APP_PID" 2>/dev/null || true
    e2e_forget_program
}

# The program has ended: its group id must not be signalled any more. The
# shared memory that libfaketime names after the process is left behind when
# an exec replaces it, so it goes too.
e2e_forget_program()
{
    sed -i "/^$APP_PID\$/d" "$E2E_TMP/program.pids" 2>/dev/null || true
    rm -f "/dev/shm/sem.faketime_sem_$APP_PID" "/dev/shm/faketime_shm_$APP_PID"
    APP_PID=""
}

# Closes the window as a user does (Alt+F4 through the window manager, which
# runs the window's close handler) and waits for the program to end by itself.
# openbox grabs its keys anew after each keyboard remapping (xdotool remaps a
# key to type an accented letter), and a key that comes meanwhile goes to the
# program: Alt+F4 is pressed again while the window stays, unless a box opened.
e2e_close()
{
    local attempt box
    sleep 0.3
    for attempt in 1 2 3; do
        xdotool windowactivate --sync "$MAIN_WID" 2>/dev/null || true
        xdotool key --clearmodifiers alt+F4
        for _ in $(seq 30); do
            e2e_running || break
            sleep 0.1
        done
        e2e_running || break
        box="$(e2e_boxes | tail -n1)"
        [ -z "$box" ] || e2e_fail "a box opened on closing: $(tail -n1 "$BOXES_LOG")"
        e2e_log "the window is still open after Alt+F4 ($attempt)"
    done
    if e2e_running; then
        for _ in $(seq 70); do
            e2e_running || break
            sleep 0.1
        done
    fi
    e2e_running && e2e_fail "the program was still running 10 s after Alt+F4"
    local status=0
    wait "$APP_PID" || status=$?
    e2e_forget_program
    [ "$status" -eq 0 ] || e2e_fail "the program ended with status $status"
    MAIN_WID=""
}

e2e_find_window_of()
{
    local wid tries=0
    MAIN_WID=""
    while [ -z "$MAIN_WID" ] && [ $tries -lt 150 ]; do
        tries=$((tries + 1))
        for wid in $(xdotool search --onlyvisible --all --pid "$1" --class '^quotidor$' 2>/dev/null); do
            [[ $(e2e_window_name "$wid") =~ ^${E2E_TITLE:-Quotidedor}( — Quotidor)?$ ]] && MAIN_WID="$wid"
        done
        [ -n "$MAIN_WID" ] || sleep 0.1
    done
}

e2e_window_name() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^[^"]*"\(.*\)"$/\1/p'; }

e2e_wait_title()
{
    local wid="$1" pattern="$2" name=""
    for _ in $(seq 50); do
        name="$(e2e_window_name "$wid")"
        [[ $name =~ $pattern ]] && return 0
        sleep 0.1
    done
    e2e_fail "window title is '$name', expected /$pattern/"
}

# The program's visible windows other than the main one (its boxes).
e2e_boxes()
{
    # With two programs side by side, the other one's window is no box of
    # this one.
    if [ "${E2E_BY_PID:-0}" = 1 ] && [ -n "${APP_PID:-}" ]; then
        xdotool search --onlyvisible --all --pid "$APP_PID" --class '^quotidor$' 2>/dev/null |
            grep -vx "$MAIN_WID" || true
    else
        xdotool search --onlyvisible --class '^quotidor$' 2>/dev/null | grep -vx "$MAIN_WID" || true
    fi
}

# Waits for one box of the program to open; sets BOX_WID and gives it the focus.
e2e_wait_box()
{
    local seconds="${1:-10}"
    BOX_WID=""
    for _ in $(seq $((seconds * 10))); do
        BOX_WID="$(e2e_boxes | tail -n1)"
        [ -n "$BOX_WID" ] && break
        sleep 0.1
    done
    [ -n "$BOX_WID" ] || e2e_fail "no box opened within $seconds s"
    xdotool windowactivate --sync "$BOX_WID" 2>/dev/null || true
    sleep 0.2
}

# e2e_answer_box WID: clicks the OK button of a box that takes no keys (it
# sits at the box's bottom right), and waits for it to close.
e2e_answer_box()
{
    local width height
    width="$(xwininfo -id "$1" | sed -n 's/^ *Width: //p')"
    height="$(xwininfo -id "$1" | sed -n 's/^ *Height: //p')"
    # Above any other window that lies over it (another program's notice).
    xdotool windowraise "$1" 2>/dev/null || true
    sleep 0.2
    xdotool mousemove --window "$1" $((width - 50)) $((height - 24)) click 1
    e2e_wait_box_gone "$1"
}

# e2e_notices [LOG]: the notices in sight in the window's strip, as the box
# probe lists them ("X Y<TAB>text", X Y the middle of the notice's OK in the
# window), oldest first; LOG is the program's box log ($BOXES_LOG).
e2e_notices() { cat "${1:-$BOXES_LOG}.notices" 2>/dev/null || true; }

# e2e_wait_notice [SECONDS [LOG]]: until a notice is in sight.
e2e_wait_notice() { e2e_wait_for "${1:-10}" e2e_notice_in_sight "${2:-}"; }
e2e_notice_in_sight() { [ -n "$(e2e_notices "${1:-}")" ]; }

# e2e_answer_notice [WID [LOG]]: clicks the OK of the newest notice in the
# strip of the window WID (default the main window) and waits until it has
# gone.
e2e_answer_notice()
{
    local wid="${1:-$MAIN_WID}" log="${2:-$BOXES_LOG}" count x y
    count="$(e2e_notices "$log" | wc -l)"
    [ "$count" -gt 0 ] || e2e_fail "no notice in sight to answer"
    read -r x y _ <<<"$(e2e_notices "$log" | tail -n1)"
    # Above any other window that lies over it (another program's).
    xdotool windowraise "$wid" 2>/dev/null || true
    sleep 0.2
    xdotool mousemove --window "$wid" "$x" "$y" click 1
    e2e_wait_for 5 e2e_notices_fewer_than "$count" "$log" ||
        e2e_fail "the notice did not close: $(e2e_notices "$log" | tail -n1)"
}

e2e_notices_fewer_than() { [ "$(e2e_notices "$2" | wc -l)" -lt "$1" ]; }

# e2e_answer_notices [WID [LOG]]: every notice in sight, newest first.
e2e_answer_notices()
{
    while [ -n "$(e2e_notices "${2:-}")" ]; do e2e_answer_notice "$@"; done
}

e2e_wait_box_gone()
{
    for _ in $(seq 50); do
        xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
        sleep 0.1
    done
    e2e_fail "box $1 did not close"
}

# --- Pointer and keyboard -----------------------------------------------------

# e2e_click X Y [REPEAT]: clicks at a point of the diary (client coordinates
# below the menu bar).
e2e_click()
{
    xdotool mousemove --window "$MAIN_WID" "$1" $(($2 + MENU_BAR)) click --repeat "${3:-1}" --delay 80 1
    sleep 0.3
}

# Places of the controls, as (x, y) inside the diary.
memo_point() { echo "100 200"; }
slot_point() { echo "300 $((11 + 13 * ($1 - 1) + 6))"; } # Edit1 .. Edit26
readonly RIGHT_ARROW="426 354" LEFT_ARROW="16 354" DAY_OF_MONTH="58 58" DAY_NAME="58 25"
# In the menu bar, above the diary: "Date" is its second item.
readonly DATE_MENU="81 -10"

e2e_key() { xdotool key --clearmodifiers "$@"; }

# The clipboard's text, trailing line ends included.
e2e_clipboard()
{
    local text
    text="$(timeout 5 xclip -o -selection clipboard 2>/dev/null; printf x)"
    printf '%s' "${text%x}"
}

# Copies the focused field (Ctrl+A, Ctrl+C) and reads the clipboard until it
# holds EXPECTED or 1.5 s have passed (the copy is asynchronous); then END_KEY
# puts the caret back at the end. Leaves the text in E2E_FIELD.
e2e_copy_field_until()
{
    local end_key="$1" expected="$2"
    e2e_key ctrl+a ctrl+c
    for _ in $(seq 15); do
        E2E_FIELD="$(e2e_clipboard; printf x)"
        E2E_FIELD="${E2E_FIELD%x}"
        [ "$E2E_FIELD" = "$expected" ] && break
        sleep 0.1
    done
    [ -z "$end_key" ] || e2e_key "$end_key"
}

# e2e_read_field: the whole text of the focused field, in E2E_FIELD.
e2e_read_field()
{
    local previous=$'\x01'
    e2e_key ctrl+a ctrl+c
    # Read until two readings agree.
    for _ in $(seq 10); do
        sleep 0.15
        E2E_FIELD="$(e2e_clipboard; printf x)"
        E2E_FIELD="${E2E_FIELD%x}"
        [ "$E2E_FIELD" = "$previous" ] && break
        previous="$E2E_FIELD"
    done
}

# Types TEXT into the focused field as a person would: a word (with the blank
# after it) per xdotool call, Return for a line break. Each word is read back
# and mended when a character was dropped (xdotool loses about one accented
# character in 30). The field must hold BEFORE at first.
e2e_type()
{
    local end_key="$1" text="$2" expected="${3:-}" token
    while [ -n "$text" ]; do
        if [ "${text:0:1}" = $'\n' ]; then
            token=$'\n'
            e2e_key Return
        else
            token="${text%%[ $'\n']*}"
            [ "${text:${#token}:1}" = " " ] && token+=" "
            xdotool type --delay 30 -- "$token"
        fi
        text="${text:${#token}}"
        expected+="$token"
        e2e_check_typed "$end_key" "$expected"
    done
}

e2e_check_typed()
{
    local end_key="$1" expected="$2" attempt common back rest line
    for attempt in 1 2 3 4; do
        e2e_copy_field_until "$end_key" "$expected"
        [ "$E2E_FIELD" = "$expected" ] && return 0
        [ "$attempt" = 4 ] && e2e_fail "typed '$expected' but the field holds '$E2E_FIELD'"
        e2e_log "mending: the field holds '$E2E_FIELD', expected '$expected'"
        common=0
        while [ "$common" -lt "${#E2E_FIELD}" ] && [ "$common" -lt "${#expected}" ] &&
            [ "${E2E_FIELD:common:1}" = "${expected:common:1}" ]; do
            common=$((common + 1))
        done
        back=$((${#E2E_FIELD} - common))
        [ "$back" -eq 0 ] || xdotool key --clearmodifiers --repeat "$back" --delay 20 BackSpace
        rest="${expected:common}"
        while [ -n "$rest" ]; do
            line="${rest%%$'\n'*}"
            [ -z "$line" ] || xdotool type --delay 80 -- "$line"
            [ "$line" = "$rest" ] && break
            e2e_key Return
            rest="${rest#*$'\n'}"
        done
    done
}

# Types into the memo or a slot (clicked first), from an empty field.
type_memo()
{
    e2e_click $(memo_point)
    e2e_type ctrl+End "$1"
}
type_slot()
{
    e2e_click $(slot_point "$1")
    e2e_type End "$2"
}

# --- Files --------------------------------------------------------------------

# e2e_expect_file NAME FORMAT [ARGS]: the file holds exactly the bytes of
# printf FORMAT ARGS (write bytes as \xNN).
e2e_expect_file()
{
    local name="$1" format="$2"
    shift 2
    [ -f "$WORK/$name" ] || e2e_fail "$name is missing (folder: $(ls "$WORK" | tr '\n' ' '))"
    # shellcheck disable=SC2059
    printf -- "$format" "$@" >"$E2E_TMP/expected"
    if ! cmp -s "$E2E_TMP/expected" "$WORK/$name"; then
        echo "--- expected $name" >&2
        od -c "$E2E_TMP/expected" | head -40 >&2
        echo "--- found" >&2
        od -c "$WORK/$name" | head -40 >&2
        e2e_fail "$name differs"
    fi
}

# The folder holds these files and no others.
e2e_expect_folder()
{
    local found wanted
    found="$(cd "$WORK" && ls -A | sort | tr '\n' ' ')"
    wanted="$(printf '%s\n' "$@" | sort | tr '\n' ' ')"
    [ "$found" = "$wanted" ] || e2e_fail "folder holds '$found', expected '$wanted'"
}

# The 26 lines of a slot file: slot_file_format N TEXT [N TEXT...] gives a
# printf format with TEXT on line N and the other lines empty.
slot_file_format()
{
    local lines=() n
    for n in $(seq 26); do lines[n]=""; done
    while [ $# -ge 2 ]; do
        lines[$1]="$2"
        shift 2
    done
    for n in $(seq 26); do printf '%s\\r\\n' "${lines[n]}"; done
}

# The settings file, its lines each ended by CR LF.
ini_format() { printf '%s\\r\\n' "$@"; }

# --- Window geometry ----------------------------------------------------------

# "X Y" of the client window's top-left corner on the screen (xwininfo is
# right under a window manager, xdotool getwindowgeometry is not).
e2e_client_position()
{
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        END { print x, y }'
}

# "X Y" of the outer top-left corner of the frame openbox draws around it.
e2e_frame_position()
{
    local x y left top
    read -r x y <<<"$(e2e_client_position "$1")"
    read -r left top <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= \([0-9]*\), [0-9]*, \([0-9]*\), [0-9]*$/\1 \2/p')"
    echo "$((x - ${left:-0})) $((y - ${top:-0}))"
}

# --- Locales ------------------------------------------------------------------

# e2e_locale NAME: NAME when the C library knows it; otherwise builds it into a
# private folder (LOCPATH) from Debian's locale sources. Fails (status 1) when
# neither can be done.
e2e_locale()
{
    local name="$1" normalized
    normalized="$(printf '%s' "$name" | sed 's/UTF-8$/utf8/')"
    locale -a 2>/dev/null | grep -qx -e "$name" -e "$normalized" && return 0
    local source="${name%%.*}"
    [ -f "/usr/share/i18n/locales/$source" ] || return 1
    mkdir -p "$E2E_TMP/locale"
    localedef -i "$source" -f UTF-8 "$E2E_TMP/locale/$name" >/dev/null 2>&1 || return 1
    export LOCPATH="$E2E_TMP/locale"
}

# --- A CalDAV server and vdirsyncer, for the agenda's cases ----------------------

# e2e_wait_for SECONDS COMMAND...: until COMMAND succeeds, at most SECONDS.
e2e_wait_for()
{
    local limit=$(($1 * 10))
    shift
    for _ in $(seq "$limit"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# A request to the server, bounded to 5 s.
e2e_caldav() { curl -sS --max-time 5 -u quotidor:secret "$@"; }

# A Radicale CalDAV server on 127.0.0.1 with its data under the case's
# folder, and one calendar made on it, whose address is CALENDAR. The case
# stops RADICALE_PID in its clean-up.
e2e_radicale_start()
{
    local port
    port="$(e2e_free_port)" || e2e_fail "no free port"
    CALENDAR="http://127.0.0.1:$port/quotidor/agenda/"
    printf '%s\n' '[server]' "hosts = 127.0.0.1:$port" '[auth]' 'type = none' '[storage]' \
        "filesystem_folder = $E2E_TMP/radicale" '[logging]' 'level = warning' \
        >"$E2E_TMP/radicale.conf"
    radicale --config "$E2E_TMP/radicale.conf" >"$E2E_TMP/radicale.log" 2>&1 &
    RADICALE_PID=$!
    e2e_wait_for 15 e2e_caldav -o /dev/null "http://127.0.0.1:$port/" 2>/dev/null ||
        e2e_fail "Radicale did not start: $(tail -n 5 "$E2E_TMP/radicale.log")"
    [ "$(e2e_caldav -o /dev/null -w '%{http_code}' -X MKCALENDAR "$CALENDAR")" = 201 ] ||
        e2e_fail "the calendar could not be made on the server"
}

# e2e_put_event NAME UID START SUMMARY: an event of 30 minutes from START
# (YYYYMMDDTHHMMSS, Paris time) put on the server as a phone does.
e2e_put_event()
{
    local name="$1" uid="$2" start="$3" summary="$4" end
    end="$(date -d "${start:0:4}-${start:4:2}-${start:6:2} ${start:9:2}:${start:11:2} 30 min" +%Y%m%dT%H%M%S)"
    printf '%s\r\n' BEGIN:VCALENDAR VERSION:2.0 'PRODID:-//Telephone//FR' BEGIN:VEVENT \
        "UID:$uid" DTSTAMP:20240510T080000Z "DTSTART;TZID=Europe/Paris:$start" \
        "DTEND;TZID=Europe/Paris:$end" "SUMMARY:$summary" END:VEVENT END:VCALENDAR \
        >"$E2E_TMP/$name"
    local status
    status="$(e2e_caldav -o /dev/null -w '%{http_code}' -T "$E2E_TMP/$name" \
        -H 'Content-Type: text/calendar; charset=utf-8' "$CALENDAR$name")"
    [[ $status == 20[14] ]] || e2e_fail "the server answered $status to the PUT of $name"
}

# e2e_vdirsyncer_config FILE VDIR STATUS: vdirsyncer's pair of VDIR and the
# server's CALENDAR, the server winning a conflict.
e2e_vdirsyncer_config()
{
    mkdir -p "$(dirname "$1")" "$2"
    printf '%s\n' '[general]' "status_path = \"$3/\"" '' '[pair agenda]' 'a = "agenda_local"' \
        'b = "agenda_server"' 'collections = null' 'conflict_resolution = "b wins"' '' \
        '[storage agenda_local]' 'type = "filesystem"' "path = \"$2/\"" 'fileext = ".ics"' '' \
        '[storage agenda_server]' 'type = "caldav"' "url = \"$CALENDAR\"" \
        'username = "quotidor"' 'password = "secret"' >"$1"
}

# e2e_vdirsyncer CONFIG discover|sync: logged in vdirsyncer.log; a failure
# ends the case.
e2e_vdirsyncer()
{
    local config="$1" command="$2"
    if [ "$command" = discover ]; then
        # discover asks before it makes a collection; yes ends on a closed pipe.
        { yes || true; } | vdirsyncer -c "$config" discover >>"$E2E_TMP/vdirsyncer.log" 2>&1 ||
            e2e_fail "vdirsyncer discover failed: $(tail -n 5 "$E2E_TMP/vdirsyncer.log")"
    else
        vdirsyncer -c "$config" "$command" >>"$E2E_TMP/vdirsyncer.log" 2>&1 ||
            e2e_fail "vdirsyncer $command failed: $(tail -n 5 "$E2E_TMP/vdirsyncer.log")"
    fi
}

# The summaries of the server's events, sorted (read whole first: grep -q
# would end the pipe under curl).
e2e_server_summaries()
{
    local calendar
    calendar="$(e2e_caldav "$CALENDAR")"
    printf '%s\n' "$calendar" | tr -d '\r' | sed -n 's/^SUMMARY://p' | sort
}

# --- Failure report -----------------------------------------------------------

e2e_dump()
{
    [ -n "${E2E_TMP:-}" ] || return 0
    if [ -n "${E2E_ARTIFACTS:-}" ] && [ -n "${DISPLAY:-}" ]; then
        mkdir -p "$E2E_ARTIFACTS"
        local shot
        shot="$E2E_ARTIFACTS/$(basename "$0" .sh)-$(date +%s).png"
        import -window root "$shot" 2>/dev/null && echo "screenshot: $shot" >&2
    fi
    echo "--- working folder" >&2
    ls -la "$WORK" >&2 2>/dev/null || true
    echo "--- program output" >&2
    tail -n 30 "$E2E_TMP/program.log" >&2 2>/dev/null || true
    if [ -s "$E2E_TMP/openbox.log" ]; then
        echo "--- openbox output" >&2
        tail -n 10 "$E2E_TMP/openbox.log" >&2
    fi
}
