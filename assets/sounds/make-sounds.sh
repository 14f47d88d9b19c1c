#!/usr/bin/env bash
# Synthesises the six alarm sounds that ship with Horalux and encodes them as MP3:
#   Alarm1.mp3 Alarm2.mp3 Alarmclock.mp3 Phone.mp3 Scream.mp3 Tickalarm.mp3
# They are written next to this script. The MP3 files are committed, so the build
# never runs this; it is only needed to change or regenerate the sounds.
#
# Needs: sox and lame   (Debian/Ubuntu: apt-get install sox lame)
#
# Every sound is made from sine partials by sox's synth effect; the few noise
# bursts come from sox's generator, which "-R" seeds with a fixed number. Running
# the script again therefore gives byte-identical files.
#
# All six are mono, 44.1 kHz, and levelled to the same loudness: the loudest
# 400 ms of each (measured after a rough ear-weighting filter: a high-pass at
# 40 Hz and +4 dB above 1.5 kHz) is brought to TARGET_DB, and the script stops
# with an error if that would push any sample above PEAK_LIMIT_DB.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
RATE=44100
BITRATE=96          # kbit/s, constant
TARGET_DB=-11       # dB, loudest 400 ms window (RMS) after the weighting filter
PEAK_LIMIT_DB=-1    # dBFS, no sample may end up louder than this

for tool in sox lame; do
  command -v "$tool" >/dev/null || { echo "make-sounds.sh: '$tool' is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Intermediate files: mono 32-bit float, so mixing never clips before levelling.
fmt=(-r "$RATE" -c 1 -e floating-point -b 32)

# tone OUT LENGTH FREQ[:FREQ2] [AMP] -- one sine partial (a sweep if FREQ:FREQ2)
tone() { sox -R -n "${fmt[@]}" "$1" synth "$2" sine "$3" vol "${4:-1}"; }
# quiet OUT LENGTH -- silence
quiet() { sox -R -n "${fmt[@]}" "$1" trim 0 "$2"; }
# mix OUT AMP1 IN1 AMP2 IN2 ... -- the inputs added in the proportions AMP1 : AMP2 : ...
# (scaled by 1 / (AMP1 + AMP2 + ...), so the sum cannot clip)
mix() {
  local out=$1 args=() sum
  shift
  sum=$(printf '%s\n' "$@" | awk 'NR % 2 == 1 {s += $1} END {print s}')
  while (($#)); do
    args+=(-v "$(awk -v a="$1" -v s="$sum" 'BEGIN{printf "%.6f", a / s}')" "$2")
    shift 2
  done
  sox -R -m "${args[@]}" "${fmt[@]}" "$out"
}
# join OUT IN1 IN2 ... -- the inputs one after the other
join() { local out=$1; shift; sox -R "$@" "${fmt[@]}" "$out"; }
# fx IN OUT EFFECT... -- apply sox effects
fx() { local in=$1 out=$2; shift 2; sox -R "$in" "${fmt[@]}" "$out" "$@"; }
# partials OUT LENGTH BASE "RATIO:AMP RATIO:AMP ..." -- a sum of sine partials
# (BASE may be a sweep F1:F2; every partial then sweeps in proportion)
partials() {
  local out=$1 len=$2 base=$3 list=$4 n=0 args=() ratio amp f
  for p in $list; do
    ratio=${p%%:*} amp=${p##*:}
    if [[ $base == *:* ]]; then
      f="$(awk -v a="${base%%:*}" -v b="${base##*:}" -v r="$ratio" 'BEGIN{printf "%g:%g", a*r, b*r}')"
    else
      f="$(awk -v a="$base" -v r="$ratio" 'BEGIN{printf "%g", a*r}')"
    fi
    tone "$out.p$n.wav" "$len" "$f"
    args+=("$amp" "$out.p$n.wav")
    n=$((n + 1))
  done
  mix "$out" "${args[@]}"
}

# ---------------------------------------------------------------------------
# Alarm1: the classic electronic alarm-clock beep. Four short 4 kHz beeps
# (piezo-like: the fundamental plus some third harmonic), a pause, four times.
make_alarm1() {
  partials beep.raw.wav 0.07 4000 "1:1 3:0.25"
  fx beep.raw.wav beep.wav fade h 0.003 0.07 0.003
  quiet gap.wav 0.06
  quiet pause.wav 0.48
  join group.wav beep.wav gap.wav beep.wav gap.wav beep.wav gap.wav beep.wav gap.wav pause.wav
  fx group.wav "$1" repeat 3                                   # 4 x 1.0 s
}

# Alarm2: a lower two-tone alarm. A reedy buzzer (odd and some even harmonics)
# alternating between 988 Hz and 740 Hz, four changes a second.
make_alarm2() {
  local timbre="1:1 2:0.25 3:0.45 4:0.12 5:0.25 7:0.12"
  partials hi.raw.wav 0.22 988 "$timbre"
  partials lo.raw.wav 0.22 740 "$timbre"
  fx hi.raw.wav hi.wav fade h 0.005 0.22 0.01
  fx lo.raw.wav lo.wav fade h 0.005 0.22 0.01
  quiet gap.wav 0.03
  join pair.wav hi.wav gap.wav lo.wav gap.wav
  fx pair.wav "$1" repeat 7                                    # 8 x 0.5 s
}

# Alarmclock: a mechanical alarm-clock bell. A hammer strikes two small bells
# (inharmonic, metallic partials, the second bell 6 % higher) alternately,
# 18 strikes a second; each strike decays quickly over a steady ringing of both
# bells. Two bursts of 1.67 s, each followed by the bells ringing out.
make_alarmclock() {
  local bell="1:1 1.665:0.6 2.457:0.4 3.35:0.22 4.42:0.12"
  local strike=0.0556 tail=0.35 length=2.018                  # 30 strikes take 1.668 s
  partials a.raw.wav "$strike" 2640 "$bell"
  partials b.raw.wav "$strike" 2798 "$bell"
  # a short burst of high noise: the hammer hitting the metal
  sox -R -n "${fmt[@]}" click.wav synth 0.004 whitenoise vol 0.5 highpass 4000 fade l 0 0.004 0.004 pad 0 0.0516
  fx a.raw.wav a.tone.wav fade q 0 "$strike" "$strike"
  fx b.raw.wav b.tone.wav fade q 0 "$strike" "$strike"
  mix a.wav 1 a.tone.wav 0.2 click.wav
  mix b.wav 1 b.tone.wav 0.2 click.wav
  join strikes.pair.wav a.wav b.wav
  fx strikes.pair.wav strikes.wav repeat 14 pad 0 "$tail"     # 30 strikes, then quiet
  partials ring.a.raw.wav "$length" 2640 "$bell"
  partials ring.b.raw.wav "$length" 2798 "$bell"
  mix ring.raw.wav 0.5 ring.a.raw.wav 0.5 ring.b.raw.wav
  fx ring.raw.wav ring.wav fade q 0.02 "$length" "$tail"
  mix burst.wav 1 strikes.wav 0.5 ring.wav
  fx burst.wav "$1" repeat 1                                   # 2 x 2.02 s
}

# Phone: a telephone ringer. A 1160 Hz + 1440 Hz dual tone switched on and off
# 20 times a second, rung as ring - ring - pause, twice.
make_phone() {
  partials dual.wav 0.4 1160 "1:0.5 1.2414:0.5 3:0.08"
  sox -R dual.wav "${fmt[@]}" ring.raw.wav synth 0.4 trapezium amod 20
  fx ring.raw.wav ring.wav fade h 0.005 0.4 0.005
  quiet gap.wav 0.2
  quiet pause.wav 1.0
  join cycle.wav ring.wav gap.wav ring.wav pause.wav
  fx cycle.wav "$1" repeat 1                                   # 2 x 2.0 s
}

# Scream: a screaming siren. A fast upward sweep from 600 Hz to 1800 Hz with
# strong harmonics and a rough 30 Hz flutter, eight times.
make_scream() {
  partials sweep.raw.wav 0.45 600:1800 "1:1 2:0.5 3:0.4 4:0.2 5:0.15"
  fx sweep.raw.wav sweep.wav tremolo 30 35 fade q 0.03 0.45 0.04
  quiet gap.wav 0.05
  join cycle.wav sweep.wav gap.wav
  fx cycle.wav "$1" repeat 7                                   # 8 x 0.5 s
}

# Tickalarm: a clock ticking four times a second for 2.5 s (tick and a slightly
# lower tock: short decaying wood-and-metal clicks), then an alarm burst of fast
# 2.5 kHz beeps, ten a second, for 2 s.
make_tickalarm() {
  local click="1:1 1.59:0.7 2.31:0.5 3.7:0.3"
  partials tick.tone.wav 0.03 2300 "$click"
  partials tock.tone.wav 0.03 1850 "$click"
  sox -R -n "${fmt[@]}" tick.noise.wav synth 0.03 whitenoise vol 0.5 highpass 2000 fade l 0 0.03 0.029
  mix tick.mix.wav 1 tick.tone.wav 0.5 tick.noise.wav
  mix tock.mix.wav 1 tock.tone.wav 0.5 tick.noise.wav
  fx tick.mix.wav tick.wav fade q 0 0.03 0.0295 pad 0 0.22
  fx tock.mix.wav tock.wav fade q 0 0.03 0.0295 pad 0 0.22
  join ticktock.wav tick.wav tock.wav
  fx ticktock.wav ticks.raw.wav repeat 4                       # 10 x 0.25 s
  fx ticks.raw.wav ticks.wav vol 0.9
  partials beep.raw.wav 0.06 2500 "1:1 2:0.15 3:0.3"
  fx beep.raw.wav beep.wav fade h 0.003 0.06 0.004 pad 0 0.04
  fx beep.wav beeps.wav repeat 19                              # 20 x 0.1 s
  join "$1" ticks.wav beeps.wav
}

# ---------------------------------------------------------------------------
db() { awk -v x="$1" 'BEGIN{printf "%.2f", x}'; }
# loudness FILE -- the loudest 400 ms (RMS, dB) after the ear-weighting filter
# (measured 10 dB down, so the treble boost cannot clip, and corrected afterwards)
loudness() {
  sox "$1" -n gain -10 highpass 40 treble 4 1500 stats -w 0.4 2>&1 |
    awk '/^RMS Pk dB/{printf "%.3f", $4 + 10}'
}
peak() { sox "$1" -n stats 2>&1 | awk '/^Pk lev dB/{print $4}'; }

finish() {
  local name=$1 raw=$2 gain level pk
  level=$(loudness "$raw")
  gain=$(awk -v t="$TARGET_DB" -v l="$level" 'BEGIN{printf "%.3f", t - l}')
  sox -R "$raw" -r "$RATE" -c 1 -e signed-integer -b 16 -D "$name.wav" gain "$gain"
  pk=$(peak "$name.wav")
  if awk -v p="$pk" -v m="$PEAK_LIMIT_DB" 'BEGIN{exit !(p > m)}'; then
    echo "make-sounds.sh: $name would peak at $pk dBFS (limit $PEAK_LIMIT_DB); lower TARGET_DB" >&2
    exit 1
  fi
  lame --quiet --noreplaygain -m m -b "$BITRATE" --cbr --resample 44.1 \
       --tt "$name" --ta Horalux "$name.wav" "$here/$name.mp3"
  printf '%-11s gain %7s dB   peak %6s dBFS   loudness %6s dB\n' \
         "$name" "$gain" "$(db "$pk")" "$(db "$(loudness "$name.wav")")"
}

for name in Alarm1 Alarm2 Alarmclock Phone Scream Tickalarm; do
  mkdir "$name"
  (
    cd "$name"
    "make_${name,,}" sound.wav
    finish "$name" sound.wav
  )
done
