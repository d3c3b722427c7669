# Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# Helpers for the end-to-end tests, which drive the real executable on a
# private X server with a virtual modem on a pseudo-terminal as its port.
# Source this file; every process started through it is stopped on exit, and
# on failure the logs of all of them are shown.
#
# Waits are bounded so that nothing hangs, and generous because the machines
# are shared and slow at times: a wait that runs out is a failure of what was
# awaited, never a verdict on speed.

set -euo pipefail

e2e_dir=$(mktemp -d "${TMPDIR:-/tmp}/kuvora-e2e.XXXXXX")
e2e_pids=()

# Qt on the private X server at device pixels, with nothing of the user's session.
mkdir -m 700 "$e2e_dir/runtime"
export XDG_RUNTIME_DIR=$e2e_dir/runtime
export XDG_CONFIG_HOME=$e2e_dir/config XDG_CACHE_HOME=$e2e_dir/cache
export QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=96
unset WAYLAND_DISPLAY SESSION_MANAGER QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
# Never the caller's session bus: e2e_start_session_bus below gives one.
[[ -n ${KUVORA_E2E_PRIVATE_BUS:-} ]] || unset DBUS_SESSION_BUS_ADDRESS

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

e2e_running() { # pid
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [[ ${stat:0:1} != Z ]]
}

# e2e_ours PID [PARENT]: the process runs and is a child of this shell (or
# of PARENT, a child of it that reaps its own), so that its pid names no
# other process: one that ended is reaped by its parent, and its pid may be
# another's by now.
e2e_ours() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [[ ${stat:0:1} != Z ]] && (($(cut -d' ' -f2 <<<"$stat") == ${2:-$BASHPID}))
}

# e2e_signal SIGNAL PID [PARENT]: sends SIGNAL to a process of ours (see
# e2e_ours) that still runs, and fails when it has ended already.
e2e_signal() {
    e2e_ours "$2" "${3:-$BASHPID}" || fail "process $2 ended before it was sent SIG$1"
    kill -s "$1" "$2"
}

e2e_stop() { # pid
    { e2e_ours "$1" && kill -TERM "$1"; } 2>/dev/null || true
    e2e_try_until 10 e2e_ended "$1" || true
    { e2e_ours "$1" && kill -KILL "$1"; } 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

e2e_cleanup() {
    local status=$? i log
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
        e2e_stop "${e2e_pids[i]}"
    done
    if ((status != 0)); then
        for log in "$e2e_dir"/*.log; do
            [[ -s $log ]] || continue
            echo "--- ${log##*/}" >&2
            cat -v "$log" >&2
        done
    fi
    rm -rf "$e2e_dir"
}
trap e2e_cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# e2e_try_until SECONDS COMMAND...: runs COMMAND until it succeeds, for at
# most SECONDS; returns 1 when the time is up, so that the caller can say
# what it saw last.
e2e_try_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# e2e_wait_until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds;
# fails with "timed out waiting for WHAT" when the time is up.
e2e_wait_until() {
    local seconds=$1 what=$2
    shift 2
    e2e_try_until "$seconds" "$@" || fail "timed out waiting for $what"
}

# e2e_spawn [--errors] [--fd3 FILE] NAME COMMAND...: starts COMMAND in the
# background with its output in NAME.log (its standard error apart, in
# NAME-errors.log, with --errors; with --fd3, its descriptor 3 writes to
# FILE); its pid is left in e2e_pid. Every process a test starts in the
# background starts here, so that it is stopped at the end.
e2e_spawn() {
    local errors=false fd3=
    while [[ $1 == --* ]]; do
        case $1 in
            --errors) errors=true && shift ;;
            --fd3) fd3=$2 && shift 2 ;;
            *) fail "e2e_spawn: no option $1" ;;
        esac
    done
    local name=$1
    shift
    (
        exec >"$e2e_dir/$name.log"
        if $errors; then
            exec 2>"$e2e_dir/$name-errors.log"
        else
            exec 2>&1
        fi
        [[ -z $fd3 ]] || exec 3>"$fd3"
        exec "$@"
    ) &
    e2e_pid=$!
    e2e_pids+=("$e2e_pid")
}

e2e_has_line() { # file
    [[ -s $1 && -z $(tail -c1 "$1") ]]
}

# A private X server on the first free display, 1024x768 at 24 bits; sets DISPLAY.
e2e_start_xvfb() {
    command -v Xvfb >/dev/null || fail "Xvfb is not installed"
    local number=$e2e_dir/display
    e2e_spawn --fd3 "$number" xvfb Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset
    e2e_wait_until 60 "Xvfb to choose a display" e2e_has_line "$number"
    DISPLAY=":$(head -n1 "$number")"
    export DISPLAY
    e2e_wait_until 30 "Xvfb on $DISPLAY" e2e_display_up
}

e2e_display_up() {
    xdotool getdisplaygeometry >/dev/null 2>&1
}

# A window manager, for the tests that need one.
e2e_start_openbox() {
    e2e_spawn openbox openbox --sm-disable
    e2e_wait_until 60 "openbox to manage the screen" e2e_has_wm
}

e2e_has_wm() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# e2e_start_weston SOCKET: a private weston on its headless backend (no GPU,
# no display) instead, its socket SOCKET in XDG_RUNTIME_DIR; sets weston_pid.
e2e_start_weston() {
    command -v weston >/dev/null || fail "weston is not installed"
    e2e_spawn weston weston --backend=headless-backend.so --socket="$1" --idle-time=0
    # shellcheck disable=SC2034 # for the scripts
    weston_pid=$e2e_pid
    e2e_wait_until 60 "weston's socket" e2e_is_socket "$XDG_RUNTIME_DIR/$1"
}

e2e_is_socket() { # path
    [[ -S $1 ]]
}

# e2e_need_pty_modem: ends the test as skipped (77), saying why, where the
# program refuses every pseudo-terminal as a modem (kuvora-ptyrefusal, in
# KUVORA_PTYREFUSAL: a private pid namespace, a /proc that hides other users'
# processes). e2e_start_vmodem asks it, unless e2e_pty_refusal_expected is set.
e2e_need_pty_modem() {
    [[ -n ${KUVORA_PTYREFUSAL:-} ]] || return 0
    local why status=0
    why=$("$KUVORA_PTYREFUSAL") || status=$?
    if ((status == 77)); then
        echo "SKIP: $why"
        exit 77
    fi
    ((status == 0)) || fail "$KUVORA_PTYREFUSAL ended with status $status"
}

# e2e_start_vmodem VMODEM [OPTIONS...]: the virtual modem, writing what it
# receives to $vmodem_raw; sets vmodem_pty (its device) and vmodem_pid.
e2e_start_vmodem() {
    local vmodem=$1
    shift
    [[ -n ${e2e_pty_refusal_expected:-} ]] || e2e_need_pty_modem
    vmodem_raw=$e2e_dir/raw
    : >"$vmodem_raw"
    # Emptied here, not only by e2e_spawn's redirection: that one happens in
    # the child, and until then the previous modem's device would be read.
    : >"$e2e_dir/vmodem.log"
    e2e_spawn --errors vmodem "$vmodem" --raw "$vmodem_raw" "$@"
    # shellcheck disable=SC2034 # for the scripts
    vmodem_pid=$e2e_pid
    e2e_wait_until 30 "the virtual modem's device" e2e_has_line "$e2e_dir/vmodem.log"
    vmodem_pty=$(head -n1 "$e2e_dir/vmodem.log")
    [[ -c $vmodem_pty ]] || fail "the virtual modem gave no device: '$vmodem_pty'"
}

# e2e_wait_window NAME_REGEX [SECONDS]: prints the id of the first visible
# window whose name matches.
e2e_wait_window() {
    local ids
    ids=$(timeout "${2:-60}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null) ||
        fail "no window named '$1' came up"
    echo "${ids%%$'\n'*}"
}

# e2e_window_gone WINDOW: succeeds once the window is no longer shown.
e2e_window_gone() {
    ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# e2e_has_focus WINDOW: succeeds while the window has the keyboard.
e2e_has_focus() {
    [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]
}

# e2e_transient_for WINDOW: the id of the window that WINDOW is transient for
# (WM_TRANSIENT_FOR), in decimal as xdotool prints ids; nothing if none.
e2e_transient_for() {
    local id
    id=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null |
        sed -n 's/.*window id # \(0x[0-9a-fA-F]*\).*/\1/p')
    [[ -z $id ]] || printf '%d\n' "$id"
}

# e2e_geometry WINDOW: the window's place on the screen and its size, as
# xdotool reads them, in X, Y, WIDTH and HEIGHT (a function that declares
# them local keeps them to itself); fails when the window is gone.
e2e_geometry() {
    local geometry key value
    geometry=$(xdotool getwindowgeometry --shell "$1") || fail "window $1 is gone"
    while IFS='=' read -r key value; do
        case $key in
            X | Y | WIDTH | HEIGHT) printf -v "$key" '%s' "$value" ;;
        esac
    done <<<"$geometry"
}

# e2e_origin WINDOW: the window's top-left corner on the screen, as "X Y".
e2e_origin() {
    local X Y WIDTH HEIGHT
    e2e_geometry "$1"
    echo "$X $Y"
}

# The window's controls, named as the form names them, in the window's own
# coordinates (the form, 278x152, lays them out in principal/tkuvora1.ui):
# a point on each to click or to rest the pointer on.
# shellcheck disable=SC2034 # used by the scripts that source this file
{
    telefone=(164 37)    # the number field, 64,28 201x19: its middle
    porta=(222 60)       # the port box, 200,50 65x21: its text
    porta_arrow=(258 60) # the port box's arrow, at its right end
    Tom=(210 80)         # the radio buttons, 200,72 41x17 and 200,88 49x17:
    Pulso=(210 97)       #   on the circle, halfway down
    Discar=(231 118)     # the dial button, 195,106 73x25: its middle
    Sairbt=(267 10)      # the close button, 261,5 12x11: its middle
    Status=(60 70)       # the status list, 16,52 169x81: in its first row
    Image1=(100 140)     # the picture under them all: clear of every control
}

# e2e_centred WINDOW SLACK: the window's middle is within SLACK pixels of the
# screen's (a window manager's title bar shifts it a little).
e2e_centred() {
    local X Y WIDTH HEIGHT sw sh
    e2e_geometry "$1"
    read -r sw sh < <(xdotool getdisplaygeometry)
    local dx=$((X + WIDTH / 2 - sw / 2)) dy=$((Y + HEIGHT / 2 - sh / 2))
    ((dx * dx <= $2 * $2 && dy * dy <= $2 * $2))
}

e2e_pointer_at() { # x y
    # shellcheck disable=SC2034 # set by the eval
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    ((X == $1 && Y == $2))
}

# e2e_pointer_to X Y: moves the pointer to X,Y on the screen and waits until
# it is there.
e2e_pointer_to() {
    xdotool mousemove "$1" "$2"
    e2e_wait_until 30 "the pointer to reach $1,$2" e2e_pointer_at "$1" "$2"
}

# e2e_click WINDOW X Y [BUTTON]: a click at X,Y in the window's own
# coordinates, with the left button unless BUTTON (xdotool's number) is given.
e2e_click() {
    local X Y WIDTH HEIGHT
    e2e_geometry "$1"
    e2e_pointer_to $((X + $2)) $((Y + $3))
    xdotool click "${4:-1}"
}

# e2e_focus WINDOW: gives the window the keyboard, with or without a window
# manager.
e2e_focus() {
    timeout 30 xdotool windowfocus --sync "$1" || fail "window $1 did not take the focus"
}

# e2e_type TEXT / e2e_key KEY...: typed into whatever has the keyboard.
e2e_type() {
    xdotool type --delay 20 -- "$1"
}

e2e_key() {
    xdotool key --delay 20 -- "$@"
}

# e2e_expect_bytes FILE FORMAT [WHAT]: waits until FILE holds at least as many
# bytes as printf FORMAT makes, then requires exactly those bytes. Write zero
# bytes as \000 in FORMAT, so that a digit after one is not taken into it.
e2e_expect_bytes() {
    local file=$1 expected=$e2e_dir/expected
    # shellcheck disable=SC2059
    printf -- "$2" >"$expected"
    local size
    size=$(stat -c %s "$expected")
    e2e_wait_until 60 "${3:-$size bytes in ${file##*/}}" e2e_at_least "$file" "$size"
    if ! cmp -s "$file" "$expected"; then
        echo "expected:" >&2
        od -An -c "$expected" >&2
        echo "got:" >&2
        od -An -c "$file" >&2
        fail "${3:-${file##*/}}: wrong bytes"
    fi
}

e2e_at_least() { # file size
    (($(stat -c %s "$1") >= $2))
}

# e2e_wait_exit PID WHAT [SECONDS [STATUS]]: waits for a process started here
# to end ("timed out waiting for WHAT") and fails unless it ended with STATUS
# (0 unless given).
e2e_wait_exit() {
    e2e_wait_until "${3:-60}" "$2" e2e_ended "$1"
    local status=0
    wait "$1" || status=$?
    # Its pid may be handed to another process now: not ours to stop any more.
    local i
    for i in "${!e2e_pids[@]}"; do
        [[ ${e2e_pids[i]} != "$1" ]] || unset 'e2e_pids[i]'
    done
    e2e_pids=("${e2e_pids[@]}")
    ((status == ${4:-0})) || fail "$2: exit status $status"
}

e2e_ended() { # pid
    ! e2e_running "$1"
}

# e2e_row_selected INDEX: whether the script's row INDEX (from 0) is to run:
# every row, unless KUVORA_E2E_ROW_GROUP says "k/n" (the tests registered by
# kuvora_add_e2e_row_groups), and then the rows whose index modulo n is k-1.
e2e_row_selected() {
    local group=${KUVORA_E2E_ROW_GROUP:-1/1}
    (($1 % ${group#*/} == ${group%/*} - 1))
}

# tests/privatedev.sh, which runs a program with a /dev of its own; and
# e2e_need_private_dev, which ends the test as skipped (77) where it cannot.
e2e_privatedev=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/privatedev.sh
e2e_need_private_dev() {
    local why status=0
    why=$(bash "$e2e_privatedev" true) || status=$?
    if ((status == 77)); then
        echo "$why"
        exit 77
    fi
}

# e2e_pixel_is WINDOW X Y RRGGBB: whether the point X,Y of the window shows
# that colour on the screen (needs ImageMagick's import).
e2e_pixel_is() {
    command -v import >/dev/null || fail "ImageMagick's import is not installed (Debian imagemagick)"
    local X Y WIDTH HEIGHT
    e2e_geometry "$1"
    [[ $(import -silent -window root -crop "1x1+$((X + $2))+$((Y + $3))" -depth 8 txt:- |
        sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr a-f A-F) == "$4" ]]
}

# e2e_shot WINDOW FILE: the window's area of the screen as "x y RRGGBB"
# lines, x and y in the window's own coordinates (needs ImageMagick's import).
e2e_shot() {
    command -v import >/dev/null || fail "ImageMagick's import is not installed (Debian imagemagick)"
    local X Y WIDTH HEIGHT
    e2e_geometry "$1"
    import -silent -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),\([0-9]*\):.*#\([0-9A-Fa-f]\{6\}\).*/\1 \2 \3/p' >"$2"
}

# e2e_other_window PID WINDOW: prints a visible window of the process other
# than WINDOW (such as the port box's open list), or fails when there is none.
e2e_other_window() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        [[ $id == "$2" ]] || { echo "$id"; return 0; }
    done
    return 1
}

# e2e_other_window_shown PID WINDOW / e2e_other_window_gone PID WINDOW:
# whether the process shows a window other than WINDOW (such as the port
# box's open list), for e2e_wait_until.
e2e_other_window_shown() {
    e2e_other_window "$1" "$2" >/dev/null
}

e2e_other_window_gone() {
    ! e2e_other_window_shown "$1" "$2"
}

# A session bus of the test's own, as a desktop session has one, ended with the
# test: the program never meets the caller's bus, and libdbus never starts one
# by itself (dbus-x11's autolaunch, which would outlive the test). It starts no
# services: the accessibility tests bring their own bus with AT-SPI on it
# (atspi.sh), and those scripts run inside that one instead.
e2e_start_session_bus() {
    command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed (Debian dbus)"
    cat >"$e2e_dir/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$e2e_dir/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    local address=$e2e_dir/bus-address
    e2e_spawn --fd3 "$address" bus dbus-daemon --config-file="$e2e_dir/bus.conf" --nofork --nopidfile --print-address=3
    e2e_wait_until 60 "the session bus" e2e_has_line "$address"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$address")
    export DBUS_SESSION_BUS_ADDRESS
}

[[ -n ${KUVORA_E2E_PRIVATE_BUS:-} ]] || e2e_start_session_bus
