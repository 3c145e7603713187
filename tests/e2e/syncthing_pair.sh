# SPDX-License-Identifier: GPL-3.0-or-later
# Two real Syncthing instances on this machine that keep two folders in step,
# for the desktop tests. Loopback only: each listens and serves its REST API
# on 127.0.0.1, knows the other by a tcp://127.0.0.1 address, and has local
# and global discovery, relays, NAT traversal, usage and crash reporting and
# upgrades off. Rescans come from the REST API, never from a timer or a watch,
# so a test says when each side looks at its folder.
#
# Sourced after harness.sh. st_pair_start DIR_A DIR_B; then st_scan,
# st_wait_synced... Both are stopped by their process ids in st_pair_stop,
# which the case calls from its clean-up.

ST_KEY="quotidor-e2e-$$"
ST_FOLDER="quotidor"
ST_PIDS=()

# st_api SIDE METHOD PATH: a REST call, bounded to 5 s.
st_api()
{
    local side="$1" method="$2" path="$3" port
    port="ST_GUI_$side"
    curl -sS --max-time 5 -X "$method" -H "X-API-Key: $ST_KEY" "http://127.0.0.1:${!port}$path"
}

# A dials B at its loopback address; B knows A by its id alone and waits for
# it. When both dial at once, one connection hangs in its greeting for 25 s.
# What a folder's entry leaves out is zero, not Syncthing's default: above all
# maxConflicts, without which the losing side of a conflict is overwritten and
# no copy kept.
st_write_config()
{
    local side="$1" dir="$2" listen="$3" gui="$4" address_a="dynamic"
    cat >"$ST_HOME/$side/config.xml" <<XML
<configuration version="36">
    <folder id="$ST_FOLDER" label="Quotidor" path="$dir" type="sendreceive" rescanIntervalS="3600" fsWatcherEnabled="false" ignorePerms="false" autoNormalize="true">
        <filesystemType>basic</filesystemType>
        <device id="$ST_ID_A"></device>
        <device id="$ST_ID_B"></device>
        <minDiskFree unit="%">0</minDiskFree>
        <order>random</order>
        <maxConflicts>10</maxConflicts>
        <weakHashThresholdPct>25</weakHashThresholdPct>
        <markerName>.stfolder</markerName>
        <maxConcurrentWrites>2</maxConcurrentWrites>
        <blockPullOrder>standard</blockPullOrder>
        <copyRangeMethod>standard</copyRangeMethod>
    </folder>
    <device id="$ST_ID_A" name="A"><address>$address_a</address></device>
    <device id="$ST_ID_B" name="B"><address>tcp://127.0.0.1:$ST_PORT_B</address></device>
    <gui enabled="true" tls="false"><address>127.0.0.1:$gui</address><apikey>$ST_KEY</apikey></gui>
    <options>
        <listenAddress>tcp://127.0.0.1:$listen</listenAddress>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <urAccepted>-1</urAccepted>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <crashReportingEnabled>false</crashReportingEnabled>
        <startBrowser>false</startBrowser>
        <reconnectionIntervalS>1</reconnectionIntervalS>
        <minHomeDiskFree unit="%">0</minHomeDiskFree>
    </options>
</configuration>
XML
}

st_start_side()
{
    local side="$1"
    STNODEFAULTFOLDER=1 STNOUPGRADE=1 syncthing serve --home="$ST_HOME/$side" --no-browser \
        --no-restart --no-upgrade --skip-port-probing >>"$ST_HOME/$side.log" 2>&1 &
    ST_PIDS+=("$!")
    eval "ST_PID_$side=$!"
}

# st_pair_start DIR_A DIR_B: both running and connected, or a failure.
st_pair_start()
{
    ST_HOME="$E2E_TMP/syncthing"
    mkdir -p "$ST_HOME"
    local side
    for side in A B; do
        syncthing generate --home="$ST_HOME/$side" --no-default-folder >"$ST_HOME/$side.log" 2>&1 ||
            e2e_fail "syncthing generate failed"
        eval "ST_ID_$side=\$(syncthing serve --home=\"\$ST_HOME/\$side\" --device-id)"
        eval "ST_PORT_$side=\$(e2e_free_port)"
        eval "ST_GUI_$side=\$(e2e_free_port)"
    done
    st_write_config A "$1" "$ST_PORT_A" "$ST_GUI_A"
    st_write_config B "$2" "$ST_PORT_B" "$ST_GUI_B"
    # B listens before A dials: a first dial that finds nobody waits its turn.
    st_start_side B
    st_wait_up B
    st_start_side A
    st_wait_up A
    st_wait 45 st_connected || {
        tail -n 20 "$ST_HOME/A.log" "$ST_HOME/B.log" >&2
        e2e_fail "the two syncthing instances did not connect"
    }
}

st_pair_stop()
{
    local pid
    for pid in "${ST_PIDS[@]}"; do e2e_stop_pid "$pid"; done
    ST_PIDS=()
}

# st_wait SECONDS COMMAND...: until COMMAND succeeds, at most SECONDS.
st_wait()
{
    local tenths=$(($1 * 10))
    shift
    until "$@"; do
        tenths=$((tenths - 1))
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
    done
}

st_ping() { st_api "$1" GET /rest/system/ping 2>/dev/null | grep -q pong; }
st_wait_up()
{
    st_wait 45 st_ping "$1" && return 0
    tail -n 20 "$ST_HOME/$1.log" >&2
    e2e_fail "syncthing $1 did not answer"
}
st_connected()
{
    st_api A GET /rest/system/connections 2>/dev/null |
        jq -e --arg id "$ST_ID_B" '.connections[$id].connected' >/dev/null
}

st_scan() { st_api "$1" POST "/rest/db/scan?folder=$ST_FOLDER" >/dev/null; }

# Both sides idle with nothing left to pull, and each has all of the other.
st_in_step()
{
    local side status
    for side in A B; do
        status="$(st_api "$side" GET "/rest/db/status?folder=$ST_FOLDER" 2>/dev/null)" || return 1
        jq -e '.state == "idle" and .needTotalItems == 0' <<<"$status" >/dev/null || return 1
    done
    st_api A GET "/rest/db/completion?folder=$ST_FOLDER&device=$ST_ID_B" 2>/dev/null |
        jq -e '.completion == 100' >/dev/null || return 1
    st_api B GET "/rest/db/completion?folder=$ST_FOLDER&device=$ST_ID_A" 2>/dev/null |
        jq -e '.completion == 100' >/dev/null
}

# st_sync: both sides rescan now, then wait (at most 15 s) until they agree.
st_sync()
{
    st_scan A
    st_scan B
    sleep 0.3
    st_wait 15 st_in_step || e2e_fail "the two folders did not come in step within 15 s"
}

# st_apart / st_together: the two stop talking to each other, and start
# again. While apart each side takes in only its own changes, as two machines
# each with their own change before either hears of the other's.
st_apart()
{
    st_api A POST "/rest/system/pause?device=$ST_ID_B" >/dev/null
    st_api B POST "/rest/system/pause?device=$ST_ID_A" >/dev/null
}
# B first: A dials, and a B that still holds A paused would close the line
# (A then waits long before it dials again), so A resumes only once B has
# taken A back.
st_together()
{
    st_api B POST "/rest/system/resume?device=$ST_ID_A" >/dev/null
    st_wait 10 st_unpaused B "$ST_ID_A" || e2e_fail "syncthing B still holds A paused"
    st_api A POST "/rest/system/resume?device=$ST_ID_B" >/dev/null
    st_wait 20 st_connected || e2e_fail "the two syncthing instances did not connect again"
}

# st_unpaused SIDE ID: SIDE no longer holds the device ID paused.
st_unpaused()
{
    st_api "$1" GET /rest/system/connections 2>/dev/null |
        jq -e --arg id "$2" '.connections[$id].paused == false' >/dev/null
}

# The short id of the device that last changed FILE, as B's index has it.
st_modified_by()
{
    st_api B GET "/rest/db/file?folder=$ST_FOLDER&file=$1" | jq -r '.global.modifiedBy'
}
