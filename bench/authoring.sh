#!/usr/bin/env bash
# QvAuthoring beside bare spumux and dvdauthor on the same material: three NTSC titles,
# a guide, two title pages and a title with two chapter pages. The bare run is what a
# person would type: one spumux per menu with ready-made button pictures, then one
# dvdauthor with the same menus, buttons, chapters and dispatcher. Prints hyperfine's
# wall times, the ratio, and peak memory from /usr/bin/time -v.
# Usage: bench/authoring.sh [build folder] [title seconds]
#        (default: build/authoring-release, configured with -DCMAKE_BUILD_TYPE=Release)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/authoring-release}
seconds=${2:-30}
program_source="$build/QvDiscoria"
[[ -x "$program_source/QvAuthoring" ]] || { echo "no QvAuthoring in $program_source; build it first" >&2; exit 1; }
for tool in hyperfine /usr/bin/time ffmpeg spumux dvdauthor lsdvd; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
block_name="QvAuthoringBench.$$"
# The shared block as the platform layer names it: /dev/shm/qv.<uid>.<name>, 16 bytes.
block_file="/dev/shm/qv.$(id -u).$block_name"
trap 'rm -rf "$work" "$block_file"' EXIT

program="$work/program"
mkdir -p "$program/menu/data" "$program/menu/output" "$work/titles" "$work/bare"
cp "$program_source/QvAuthoring" "$program_source/ntscmask.bmp" "$program_source/palmask.bmp" "$program/"

clip() {  # clip <file> <seconds>
  ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=720x480:rate=30000/1001 \
    -f lavfi -i sine=sample_rate=48000 -t "$2" -target ntsc-dvd -aspect 4:3 "$1"
}
echo "making the material ($seconds s titles, 5 s menus)..."
for n in 1 2 3; do clip "$work/titles/$n.mpg" "$seconds"; done
output="$program/menu/output"
clip "$output/page_Guide.mpg" 5
cp "$output/page_Guide.mpg" "$output/page_Title_00.mpg"
cp "$output/page_Guide.mpg" "$output/page_Title_01.mpg"
cp "$output/page_Guide.mpg" "$output/page_chapter_00_1.mpg"
cp "$output/page_Guide.mpg" "$output/page_chapter_01_1.mpg"

# Chapters of title 1 at 0, 5 and 10 seconds, two on the first chapter page.
nav() {  # nav <element> <disable> <left> <top>
  echo "<$1 disable=\"$2\" opacity=\"1\" left=\"$3\" top=\"$4\" right=\"$(($3 + 80))\" bottom=\"$(($4 + 40))\"><background/><content/><fontname/></$1>"
}
page_paths='<background/><outputbackground/><outputmedia/><backgroundmusic starttime="0"/>'
chapter() {  # chapter <x> <start>
  echo "<button id=\"1\" bStillImage=\"0\" ownertype=\"2\" opacity=\"1\" x=\"$1\" y=\"60\" width=\"200\" height=\"120\" starttime=\"$2\"><background/><sourcemedia>/src/1.avi</sourcemedia><outputmedia/></button>"
}
title_button() {  # title_button <id> <x> [chapter pages]
  echo "<button id=\"$1\" bStillImage=\"0\" ownertype=\"1\" opacity=\"1\" x=\"$2\" y=\"60\" width=\"200\" height=\"120\"><background/><sourcemedia>/src/$1.avi</sourcemedia><outputmedia/><fontname>Arial</fontname><text>$1</text><previewbkimage/>${3:-}</button>"
}
chapter_pages="<chapter duration=\"5\" usevideoforbk=\"0\">$page_paths$(chapter 40 0)$(chapter 290 5)$(nav btnback 0 300 400)$(nav btnprev 1 20 400)$(nav btnnext 0 620 400)</chapter>"
chapter_pages+="<chapter duration=\"5\" usevideoforbk=\"0\">$page_paths$(chapter 40 10)$(nav btnback 0 300 400)$(nav btnprev 0 20 400)$(nav btnnext 1 620 400)</chapter>"
cat > "$program/menu/data/menu.xml" <<EOF
<menu enable="1" currenteditmode="0" enableguide="1" enabletitle="1">
<guide duration="5" usevideoforbk="0">$page_paths$(nav btnplay 0 100 400)$(nav btnintotitle 0 300 400)</guide>
<title duration="5" usevideoforbk="0" currentedit="1" enablechapter="1">$page_paths$(title_button 1 40 "$chapter_pages")$(title_button 2 300)$(nav btnprev 1 20 400)$(nav btnnext 0 620 400)$(nav btnback 0 300 400)$(nav btnplaymovie 0 450 400)</title>
<title duration="5" usevideoforbk="0" currentedit="0" enablechapter="1">$page_paths$(title_button 3 40)$(nav btnprev 0 20 400)$(nav btnnext 1 620 400)$(nav btnback 0 300 400)$(nav btnplaymovie 0 450 400)</title>
</menu>
EOF
{
  echo "<alltitles>"
  for n in 1 2 3; do
    echo "<title id=\"$n\" bStillImage=\"0\" duration=\"$seconds\"><output>$work/titles/$n.mpg</output><source>/src/$n.avi</source></title>"
  done
  echo "</alltitles>"
} > "$program/menu/data/alltitles.xml"

# The bare run's inputs: one transparent picture that darkens every place a button of
# any menu has, and the same menus.
bare="$work/bare"
boxes=""
for box in 100:400:80:40 300:400:80:40 40:60:200:120 290:60:200:120 300:60:200:120 620:400:80:40 20:400:80:40 450:400:80:40; do
  IFS=: read -r x y w h <<<"$box"
  boxes+=",drawbox=x=$x:y=$y:w=$w:h=$h:color=black@0.4:t=fill"
done
ffmpeg -nostdin -loglevel error -y -f lavfi -i "color=c=black@0.0:s=720x480,format=rgba$boxes" -frames:v 1 "$bare/highlight.png"
spu() {  # spu <name> <x0,y0,x1,y1>...
  local name=$1; shift
  {
    echo "<subpictures format=\"NTSC\"><stream><spu start=\"00:00:00.00\" force=\"yes\" highlight=\"$bare/highlight.png\">"
    local n=1
    for box in "$@"; do
      IFS=, read -r x0 y0 x1 y1 <<<"$box"
      echo "<button name=\"b$n\" x0=\"$x0\" y0=\"$y0\" x1=\"$x1\" y1=\"$y1\"/>"
      n=$((n + 1))
    done
    echo "</spu></stream></subpictures>"
  } > "$bare/$name.xml"
}
spu guide 100,400,180,440 300,400,380,440
spu title0 40,60,240,180 300,60,500,180 620,400,700,440 300,400,380,440 450,400,530,440
spu title1 40,60,240,180 20,400,100,440 300,400,380,440 450,400,530,440
spu chapter0 40,60,240,180 290,60,490,180 620,400,700,440 300,400,380,440
spu chapter1 40,60,240,180 20,400,100,440 300,400,380,440
menu_clip() { echo "<vob file=\"$bare/$1.mpg\"/>"; }
buttons() { local n=1 c; for c in "$@"; do echo "<button name=\"b$n\">$c</button>"; n=$((n + 1)); done; }
cat > "$bare/dvdauthor.xml" <<EOF
<dvdauthor format="ntsc"><vmgm><fpc>jump vmgm menu 1;</fpc><menus>
<pgc entry="title">$(menu_clip guide)$(buttons "jump title 1;" "jump vmgm menu 2;")<post>jump cell 1;</post></pgc>
<pgc>$(menu_clip title0)$(buttons "jump titleset 1 menu;" "jump title 2;" "jump vmgm menu 3;" "jump vmgm menu 1;" "jump title 1;")<post>jump cell 1;</post></pgc>
<pgc>$(menu_clip title1)$(buttons "jump title 3;" "jump vmgm menu 2;" "jump vmgm menu 1;" "jump title 1;")<post>jump cell 1;</post></pgc>
<pgc><pre>if (g0 == 1) { g0 = 0; jump title 2; } if (g0 == 2) { g0 = 0; jump title 3; } g0 = 0; jump vmgm menu 1;</pre></pgc>
</menus></vmgm>
<titleset><menus>
<pgc entry="root">$(menu_clip chapter0)$(buttons "jump title 1;" "jump title 1 chapter 2;" "jump menu 2;" "jump vmgm menu 2;")<post>jump cell 1;</post></pgc>
<pgc>$(menu_clip chapter1)$(buttons "jump title 1 chapter 3;" "jump menu 1;" "jump vmgm menu 2;")<post>jump cell 1;</post></pgc>
</menus><titles><pgc><vob file="$work/titles/1.mpg" chapters="0:00:00,0:00:05,0:00:10"/><post>g0 = 1; call vmgm menu 4;</post></pgc></titles></titleset>
<titleset><titles><pgc><vob file="$work/titles/2.mpg" chapters="0:00:00"/><post>g0 = 2; call vmgm menu 4;</post></pgc></titles></titleset>
<titleset><titles><pgc><vob file="$work/titles/3.mpg" chapters="0:00:00"/></pgc></titles></titleset>
</dvdauthor>
EOF
cat > "$bare/run.sh" <<EOF
#!/usr/bin/env bash
set -euo pipefail
for page in guide:page_Guide title0:page_Title_00 title1:page_Title_01 chapter0:page_chapter_00_1 chapter1:page_chapter_01_1; do
  spumux -m dvd -P "$bare/\${page%%:*}.xml" < "$output/\${page#*:}.mpg" > "$bare/\${page%%:*}.mpg" 2>/dev/null
done
dvdauthor -O "$work/out-bare" -x "$bare/dvdauthor.xml" 2>/dev/null
EOF
chmod +x "$bare/run.sh"

cat > "$work/reset-block.sh" <<EOF
#!/usr/bin/env bash
head -c 16 /dev/zero > "$block_file"
EOF
chmod +x "$work/reset-block.sh"
"$work/reset-block.sh"
export QT_QPA_PLATFORM=offscreen
command_line="\"$program/QvAuthoring\" <$program/menu/data/menu.xml><$program/menu/data/alltitles.xml><$block_name><$work/out-qv><ntsc>"
cat > "$work/qvauthoring.sh" <<EOF
#!/usr/bin/env bash
exec "$program/QvAuthoring" '$command_line' 2>/dev/null
EOF
chmod +x "$work/qvauthoring.sh"

# One run each first: both must build the same disc. QvAuthoring ends with 0 on success.
"$work/qvauthoring.sh" || { echo "QvAuthoring failed" >&2; exit 1; }
"$bare/run.sh"
qv_titles=$(lsdvd "$work/out-qv" 2>/dev/null | grep '^Title:')
bare_titles=$(lsdvd "$work/out-bare" 2>/dev/null | grep '^Title:')
echo "$qv_titles"
[[ "$qv_titles" == "$bare_titles" ]] || { echo "the two discs differ:"; echo "$bare_titles"; exit 1; } >&2

hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$work/times.json" \
  --prepare "$work/reset-block.sh" -n QvAuthoring "$work/qvauthoring.sh" \
  -n "spumux + dvdauthor" "$bare/run.sh"
python3 - "$work/times.json" <<'EOF'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
qv, bare = results["QvAuthoring"]["mean"], results["spumux + dvdauthor"]["mean"]
print(f"QvAuthoring / bare tools: {qv / bare:.2f} (target: at most 1.20)")
EOF

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'; }
"$work/reset-block.sh"
echo "peak memory, QvAuthoring alone: $(peak "$program/QvAuthoring" "$command_line") kB"
echo "peak memory, largest bare tool: $(peak "$bare/run.sh") kB"
