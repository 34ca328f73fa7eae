#!/usr/bin/env bash
# Writes the small media files beside this script with a real muxer (ffmpeg;
# apt-get install ffmpeg). The files are kept in the repository: the tests
# read them and never run this.
set -eu
cd "$(dirname "$0")"
pictures=(-f lavfi -i color=c=gray:s=32x32:r=5:d=0.4)
sound=(-f lavfi -i sine=f=440:r=8000:d=0.4)
mux() { # output, ffmpeg arguments...
  local out=$1
  shift
  ffmpeg -hide_banner -loglevel error -y "$@" -map_metadata -1 -fflags +bitexact \
    -flags:v +bitexact -flags:a +bitexact "$out"
}
# Sound alone, in each container; a picture stream after the sound where a
# container can hold both, so that a file cut between them would seem sound.
mux radio.ts "${sound[@]}" -c:a mp2 -ar 16000 -b:a 32k
mux television.ts "${sound[@]}" "${pictures[@]}" -map 0:a -map 1:v -c:a mp2 -ar 16000 -b:a 32k \
  -c:v mpeg2video
mux opus.ts "${sound[@]}" -c:a libopus -ar 48000 -b:a 8k
mux radio.m2ts "${sound[@]}" -c:a ac3 -ar 48000 -b:a 64k -f mpegts -mpegts_m2ts_mode 1
mux tone.webm "${sound[@]}" -c:a libopus -ar 48000 -b:a 8k
mux sound-then-pictures.mkv "${sound[@]}" "${pictures[@]}" -map 0:a -map 1:v -c:a flac -c:v mjpeg
mux tone.m4a "${sound[@]}" -c:a aac -b:a 16k
mux sound-then-pictures.mp4 "${sound[@]}" "${pictures[@]}" -map 0:a -map 1:v -c:a aac -b:a 16k \
  -c:v mpeg4 -movflags +faststart
mux tone.ogg "${sound[@]}" -c:a libvorbis
mux sound-then-pictures.ogg "${sound[@]}" "${pictures[@]}" -map 0:a -map 1:v -c:a libvorbis \
  -c:v libtheora
mux sound-then-pictures.avi "${sound[@]}" "${pictures[@]}" -map 0:a -map 1:v -c:a mp2 -ar 16000 \
  -b:a 32k -c:v mjpeg
