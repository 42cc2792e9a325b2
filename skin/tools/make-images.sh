#!/usr/bin/env bash
# Draws every image of the product's skins, the updater's skin and the program icon from primitives
# (shapes, gradients and text in WenQuanYi Micro Hei), so that nothing in the look comes from elsewhere.
# The results are committed; the build never runs this script.
#
#   skin/tools/make-images.sh [--contact FILE]
#
# --contact also writes a contact sheet of every image (for looking at the set; not committed).
# Palette, metrics and the file list: docs/skin-look.md.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
CONTACT=""
while [ $# -gt 0 ]; do
    case "$1" in
    --contact) CONTACT=$2; shift 2 ;;
    *) echo "usage: $0 [--contact FILE]" >&2; exit 2 ;;
    esac
done

if command -v magick >/dev/null 2>&1; then
    IM=(magick)
    MONTAGE=(magick montage)
    IDENTIFY=(magick identify)
else
    IM=(convert)
    MONTAGE=(montage)
    IDENTIFY=(identify)
fi
FONT=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei')
case "$FONT" in
*wqy-microhei*) ;;
*) echo "WenQuanYi Micro Hei is not installed (fonts-wqy-microhei)" >&2; exit 1 ;;
esac

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# ---------------------------------------------------------------- palette (docs/skin-look.md)
PRIMARY='#1565A8'      # caption band, blue buttons, selection
PRIMARY_HOT='#1E78C2'
PRIMARY_PUSH='#0F4F86'
PRIMARY_DEEP='#0C3F6B' # window frame, dark glyphs
TEAL='#14A3AE'         # second tone of the logo only
TINT='#E6F0FA'         # selected rows, menu hot item
TINT_HOT='#F2F7FC'     # hot rows
ACCENT='#42C737'       # progress, download, OK (the colour the programs draw their ring and "OK" in)
ACCENT_HOT='#52D147'
ACCENT_PUSH='#34A82B'
WHITE='#FFFFFF'
PAGE='#F5F7FA'         # grey bands and page backgrounds
LINE='#E3E7EC'         # light separating lines
BORDER='#CBD2DA'       # control borders
BORDER_HOT='#B9C2CC'
GREY_BTN='#F0F2F5'
GREY_BTN_HOT='#E6EAEF'
GREY_BTN_PUSH='#D9DFE6'
TEXT='#2B333D'
TEXT2='#6B7683'
MUTED='#9AA5B1'        # grey glyphs, disabled text
ERROR='#E5484D'
ERROR_PUSH='#C23A3F'
TIP='#2E3A48'          # balloon tip plate

# ---------------------------------------------------------------- helpers
# Reproducible, small PNGs: no time stamps, no colour-profile chunks (GDI+ would gamma-correct them).
PNG_OPTS=(-strip -depth 8 -define png:exclude-chunk=date,time -define png:compression-level=9)

mkparent() { mkdir -p "$(dirname "$1")"; }

# shape W H DEST MVG [BACKGROUND]: an image drawn with ImageMagick's vector language on a
# transparent (or given) background.
shape()
{
    local w=$1 h=$2 dest=$3 mvg=$4 bg=${5:-none}
    mkparent "$dest"
    "${IM[@]}" -size "${w}x${h}" "xc:$bg" -draw "$mvg" "${PNG_OPTS[@]}" "$dest"
}

# text IMG X Y W H ALIGN SIZE COLOUR TEXT [bold]: draws one line of text into IMG in place, inside
# the box (X,Y,W,H), aligned left, centre or right and centred vertically on its line height, as
# the skins' labels place their text.
text()
{
    local img=$1 x=$2 y=$3 w=$4 h=$5 align=$6 size=$7 colour=$8 words=$9 weight=${10:-}
    local stroke=(-stroke none)
    [ "$weight" = bold ] && stroke=(-stroke "$colour" -strokewidth "$(awk "BEGIN{print $size/28}")")
    local label="$TMP/label.png"
    "${IM[@]}" -background none -fill "$colour" "${stroke[@]}" -font "$FONT" -pointsize "$size" \
        "label:$words" "$label"
    local lw lh
    read -r lw lh < <("${IDENTIFY[@]}" -format '%w %h\n' "$label")
    local px=$x
    case "$align" in
    centre) px=$((x + (w - lw) / 2)) ;;
    right) px=$((x + w - lw)) ;;
    esac
    local py=$((y + (h - lh) / 2))
    "${IM[@]}" "$img" "$label" -geometry "+${px}+${py}" -composite "${PNG_OPTS[@]}" "$img"
}

# over IMG SRC X Y: puts SRC over IMG at (X,Y), in place.
over()
{
    "${IM[@]}" "$1" "$2" -geometry "+$3+$4" -composite "${PNG_OPTS[@]}" "$1"
}

# draw IMG MVG: draws over IMG in place.
draw()
{
    "${IM[@]}" "$1" -draw "$2" "${PNG_OPTS[@]}" "$1"
}

# squeeze FILE...: an opaque picture with more than 256 colours (antialiased text and edges on flat
# colours) becomes a palette image; the difference does not show, the file is a third of the size.
squeeze()
{
    local f opaque colours
    for f; do
        read -r opaque colours < <("${IDENTIFY[@]}" -format '%[opaque] %k\n' "$f")
        if [ "$opaque" = true ] && [ "$colours" -gt 256 ]; then
            "${IM[@]}" "$f" -alpha off +dither -colors 256 "${PNG_OPTS[@]}" "$f"
        fi
    done
}

# An MVG group moved to (X,Y) and scaled by S: group X Y S MVG
group() { echo "push graphic-context translate $1,$2 scale $3,$3 $4 pop graphic-context"; }

# arc CX CY R FROM TO: an open circular arc as a polyline (degrees, clockwise from 3 o'clock); this
# ImageMagick fills the chord of an open "A" path even with fill none (and fails on a polyline with round
# caps unless its joins are round too).
arc()
{
    awk -v cx="$1" -v cy="$2" -v r="$3" -v a0="$4" -v a1="$5" 'BEGIN {
        n = int((a1 - a0) / 6) + 2; printf "stroke-linejoin round polyline"
        for (i = 0; i <= n; i++) { a = (a0 + (a1 - a0) * i / n) * 3.14159265 / 180
            printf " %.2f,%.2f", cx + r * cos(a), cy + r * sin(a) }
    }'
}

# ---------------------------------------------------------------- glyphs (MVG in a 32 x 32 box)
# Stroke glyphs take their colour and pen width as arguments; they are scaled with group().

glyph_gamepad()
{
    echo "fill none stroke $1 stroke-width $2 stroke-linejoin round stroke-linecap round
    path 'M 9.5,9 H 22.5 C 27.5,9 29.5,13 30,18 L 30.6,23.5 C 31,27 27.5,28.5 25.5,26 L 22.5,22 H 9.5 L 6.5,26
          C 4.5,28.5 1,27 1.4,23.5 L 2,18 C 2.5,13 4.5,9 9.5,9 Z'
    line 9,13 9,19 line 6,16 12,16
    fill $1 stroke none circle 22,14 22,15.6 circle 25.5,17.5 25.5,19.1"
}

glyph_chip()
{
    echo "fill none stroke $1 stroke-width $2 stroke-linecap round
    roundrectangle 8,8 24,24 2.5,2.5
    line 12.5,3 12.5,7 line 19.5,3 19.5,7 line 12.5,25 12.5,29 line 19.5,25 19.5,29
    line 3,12.5 7,12.5 line 3,19.5 7,19.5 line 25,12.5 29,12.5 line 25,19.5 29,19.5
    fill $1 stroke none roundrectangle 12.5,12.5 19.5,19.5 1.5,1.5"
}

glyph_apps()
{
    echo "fill none stroke $1 stroke-width $2
    roundrectangle 4,4 14,14 2.5,2.5 roundrectangle 18,4 28,14 2.5,2.5
    roundrectangle 4,18 14,28 2.5,2.5 circle 23,23 23,28"
}

glyph_phone()
{
    echo "fill none stroke $1 stroke-width $2 stroke-linecap round
    roundrectangle 9,2.5 23,29.5 3,3 line 14,6.5 18,6.5
    fill $1 stroke none circle 16,25.3 16,26.7"
}

glyph_close() { echo "fill none stroke $1 stroke-width $2 stroke-linecap round line 11,11 21,21 line 21,11 11,21"; }
glyph_min() { echo "fill none stroke $1 stroke-width $2 stroke-linecap round line 10.5,16.5 21.5,16.5"; }
# an eye struck through: the window goes out of sight (not a download)
glyph_hide()
{
    echo "fill none stroke $1 stroke-width $2 stroke-linecap round stroke-linejoin round
    path 'M 8,16 C 11,11.2 21,11.2 24,16 C 21,20.8 11,20.8 8,16 Z' circle 16,16 16,18.6
    line 9.5,22.5 22.5,9.5"
}
glyph_menu() { echo "fill none stroke $1 stroke-width $2 stroke-linecap round line 10.5,11 21.5,11 line 10.5,16 21.5,16 line 10.5,21 21.5,21"; }
glyph_help()
{
    echo "fill none stroke $1 stroke-width $2 stroke-linecap round circle 16,16 16,23.5
    path 'M 13.4,13.6 C 13.4,10.6 18.6,10.6 18.6,13.6 C 18.6,15.8 16,15.6 16,18'
    fill $1 stroke none circle 16,20.6 16,21.6"
}
glyph_search()
{
    echo "fill none stroke $1 stroke-width $2 stroke-linecap round circle 14.5,14.5 14.5,21.5 line 19.6,19.6 24.5,24.5"
}
glyph_tick() { echo "fill none stroke $1 stroke-width $2 stroke-linecap round stroke-linejoin round polyline 9,16.5 14,21.5 23.5,11.5"; }
glyph_download()
{
    echo "fill none stroke $1 stroke-width $2 stroke-linecap round stroke-linejoin round
    line 16,8 16,21 polyline 10.5,15.5 16,21 21.5,15.5 line 9.5,25 22.5,25"
}
glyph_keyboard()
{
    local dots="" x y
    for y in 13 17.5; do
        for x in 7.5 12 16.5 21 25.5; do dots+="circle $x,$y $x,$(awk "BEGIN{print $y+1.2}") "; done
    done
    echo "fill none stroke $1 stroke-width $2 stroke-linecap round roundrectangle 2.5,7.5 29.5,26 3,3
    line 10,22 22,22 fill $1 stroke none $dots"
}
glyph_gear()
{
    local teeth="" i
    for i in 0 1 2 3 4 5 6 7; do
        teeth+=$(awk -v i="$i" 'BEGIN{a=i*3.14159265/4; printf "line %.2f,%.2f %.2f,%.2f ", 16+9.5*cos(a), 16+9.5*sin(a), 16+13*cos(a), 16+13*sin(a)}')
    done
    echo "fill none stroke $1 stroke-width $2 stroke-linecap round circle 16,16 16,25 circle 16,16 16,19.5
    stroke-width $(awk "BEGIN{print $2*1.6}") stroke-linecap butt $teeth"
}
glyph_info()
{
    echo "fill none stroke $1 stroke-width $2 stroke-linecap round circle 16,16 16,29 line 16,14.5 16,23
    fill $1 stroke none circle 16,9.8 16,11.6"
}
glyph_user()
{
    echo "fill none stroke $1 stroke-width $2 stroke-linecap round circle 16,11 16,17
    path 'M 5,29 C 5,20 27,20 27,29'"
}
glyph_lock()
{
    echo "fill none stroke $1 stroke-width $2 stroke-linecap round stroke-linejoin round
    roundrectangle 6,14.5 26,29 3,3 path 'M 10.5,14.5 V 10.5 C 10.5,3.5 21.5,3.5 21.5,10.5 V 14.5'
    line 16,20 16,23.5"
}
glyph_play() { echo "fill $1 stroke $1 stroke-width $2 stroke-linejoin round polygon 11,8 11,24 24.5,16"; }

# ---------------------------------------------------------------- logo and program icon
# logo SIZE DEST: the product mark, a rounded square in the two brand blues with a white "D" whose
# bowl holds a green play triangle; drawn in a 256 box and scaled. Below 24 pixels the triangle is
# left out and the letter drawn heavier, so that the mark stays readable.
logo()
{
    local size=$1 dest=$2
    local letter="M 78,60 H 126 A 68,68 0 0 1 126,196 H 78 Z M 106,90 H 126 A 38,38 0 0 1 126,166 H 106 Z"
    local play="fill '$ACCENT' stroke '$ACCENT' stroke-width 6 stroke-linejoin round polygon 120,108 120,148 152,128"
    if [ "$size" -lt 24 ]; then
        letter="M 70,52 H 124 A 76,76 0 0 1 124,204 H 70 Z M 112,98 H 124 A 30,30 0 0 1 124,158 H 112 Z"
        play=""
    fi
    mkparent "$dest"
    "${IM[@]}" -size 256x256 -define gradient:angle=135 "gradient:$TEAL-$PRIMARY" \
        \( -size 256x256 xc:black -fill white -draw "roundrectangle 8,8 247,247 58,58" \) \
        -alpha off -compose CopyOpacity -composite -compose Over \
        -fill white -stroke none -draw "fill-rule evenodd path '$letter'" \
        -draw "$play" \
        -filter Lanczos -resize "${size}x${size}" "${PNG_OPTS[@]}" "$dest"
}

# icon DEST: the program icon with 16, 32, 48 and 256 pixel images (the largest PNG-compressed, 8 bits
# a channel: Wine cannot read a 16-bit one).
icon()
{
    local dest=$1 s
    for s in 16 32 48 256; do logo "$s" "$TMP/icon$s.png"; done
    mkparent "$dest"
    "${IM[@]}" "$TMP/icon16.png" "$TMP/icon32.png" "$TMP/icon48.png" "$TMP/icon256.png" -strip -depth 8 "$dest"
}

# ---------------------------------------------------------------- controls shared by every window
# states n (normal), h (hot), p (pushed), d (disabled); s (selected), sh (selected and hot)

# button DEST W H FILL BORDER
button()
{
    local w=$1 h=$2 dest=$3 fill=$4 border=$5
    shape "$w" "$h" "$dest" "fill '$fill' stroke '$border' stroke-width 1
        roundrectangle 0.5,0.5 $((w - 1)).5,$((h - 1)).5 4,4"
}

buttons()
{
    local dir=$1 name=$2 w=$3 h=$4
    shift 4
    button "$w" "$h" "$dir/${name}_n.png" "$1" "$2"
    button "$w" "$h" "$dir/${name}_h.png" "$3" "$4"
    button "$w" "$h" "$dir/${name}_p.png" "$5" "$6"
    button "$w" "$h" "$dir/${name}_d.png" "$7" "$8"
}

checkbox()
{
    local dest=$1 fill=$2 border=$3 tick=${4:-}
    local mvg="fill '$fill' stroke '$border' stroke-width 1 roundrectangle 0.5,0.5 15.5,15.5 3,3"
    [ -n "$tick" ] && mvg+=" $(group 0 0 0.5 "$(glyph_tick "$tick" 4)")"
    shape 16 16 "$dest" "$mvg"
}

# frame DEST W H FILL BORDER: a 9-slice frame (corner 4).
frame()
{
    shape "$2" "$3" "$1" "fill '$4' stroke '$5' stroke-width 1 roundrectangle 0.5,0.5 $(($2 - 1)).5,$(($3 - 1)).5 3,3"
}

# pill DEST W H FILL: a bar with round ends.
pill()
{
    local r
    r=$(awk "BEGIN{print $3/2}")
    shape "$2" "$3" "$1" "fill '$4' stroke none roundrectangle 0,0 $(($2 - 1)),$(($3 - 1)) $r,$r"
}

# row DEST FILL [BAR]: a 40 x 40 list row with its bottom line (9-slice corner 0,0,0,1; with the
# selection bar 3,0,0,1).
row()
{
    local mvg="fill '$2' stroke none rectangle 0,0 39,39 fill '$LINE' rectangle 0,39 39,39"
    [ -n "${3:-}" ] && mvg+=" fill '$3' rectangle 0,0 2,38"
    shape 40 40 "$1" "$mvg"
}

# glyph_button DEST W H GLYPH COLOUR PEN BG [SCALE]: a glyph centred on a plain or transparent cell.
glyph_button()
{
    local dest=$1 w=$2 h=$3 glyph=$4 colour=$5 pen=$6 bg=$7 scale=${8:-1}
    local mvg=""
    [ "$bg" != none ] && mvg="fill '$bg' stroke none rectangle 0,0 $((w - 1)),$((h - 1)) "
    local gx gy
    gx=$(awk "BEGIN{print ($w - 32*$scale)/2}")
    gy=$(awk "BEGIN{print ($h - 32*$scale)/2}")
    mvg+=$(group "$gx" "$gy" "$scale" "$("glyph_$glyph" "'$colour'" "$pen")")
    shape "$w" "$h" "$dest" "$mvg"
}

shared_controls()
{
    local d=$ROOT/skin/SrcPublic
    buttons "$d" btn_blue 100 34 "$PRIMARY" "$PRIMARY" "$PRIMARY_HOT" "$PRIMARY_HOT" \
        "$PRIMARY_PUSH" "$PRIMARY_PUSH" '#A9C3DC' '#A9C3DC'
    buttons "$d" btn_grey 100 34 "$GREY_BTN" "$BORDER" "$GREY_BTN_HOT" "$BORDER_HOT" \
        "$GREY_BTN_PUSH" "$BORDER_HOT" "$PAGE" "$LINE"
    buttons "$d" btn_accent 100 34 "$ACCENT" "$ACCENT" "$ACCENT_HOT" "$ACCENT_HOT" \
        "$ACCENT_PUSH" "$ACCENT_PUSH" '#B5E6B0' '#B5E6B0'
    buttons "$d" btn_login 300 40 "$PRIMARY" "$PRIMARY" "$PRIMARY_HOT" "$PRIMARY_HOT" \
        "$PRIMARY_PUSH" "$PRIMARY_PUSH" '#A9C3DC' '#A9C3DC'

    checkbox "$d/check_n.png" "$WHITE" "$BORDER_HOT"
    checkbox "$d/check_h.png" "$WHITE" "$PRIMARY_HOT"
    checkbox "$d/check_s.png" "$PRIMARY" "$PRIMARY" "$WHITE"
    checkbox "$d/check_sh.png" "$PRIMARY_HOT" "$PRIMARY_HOT" "$WHITE"
    checkbox "$d/check_d.png" "$PAGE" "$LINE"

    frame "$d/edit_n.png" 40 34 "$WHITE" "$BORDER"
    frame "$d/edit_h.png" 40 34 "$WHITE" "$PRIMARY_HOT"
    frame "$d/edit_d.png" 40 34 "$PAGE" "$LINE"

    pill "$d/progress_bk.png" 40 8 "$LINE"
    pill "$d/progress_fore.png" 40 8 "$ACCENT"

    shape 10 10 "$d/scroll_bk.png" "fill '#F1F3F6' rectangle 0,0 9,9"
    shape 10 30 "$d/scroll_thumb_n.png" "fill '#C7CED6' roundrectangle 2,1 7,28 2.5,2.5"
    shape 10 30 "$d/scroll_thumb_h.png" "fill '#AEB7C2' roundrectangle 2,1 7,28 2.5,2.5"
    shape 10 30 "$d/scroll_thumb_p.png" "fill '#97A2AF' roundrectangle 2,1 7,28 2.5,2.5"

    row "$d/row_n.png" "$WHITE"
    row "$d/row_h.png" "$TINT_HOT"
    row "$d/row_s.png" "$TINT" "$PRIMARY"

    glyph_button "$d/dlg_close_n.png" 40 40 close "rgba(255,255,255,0.85)" 1.6 none
    glyph_button "$d/dlg_close_h.png" 40 40 close "$WHITE" 1.6 "$ERROR"
    glyph_button "$d/dlg_close_p.png" 40 40 close "$WHITE" 1.6 "$ERROR_PUSH"

    glyph_button "$d/icon_user.png" 16 16 user "$MUTED" 2.6 none 0.5
    glyph_button "$d/icon_lock.png" 16 16 lock "$MUTED" 2.6 none 0.5

    logo 24 "$d/logo_24.png"
    logo 48 "$d/logo_48.png"
    logo 64 "$d/logo_64.png"
    app_icon 64 "$d/default_app.png"

    # balloon tip: a dark plate with its point at (30, 51), where the pointer is
    shape 240 52 "$d/tip_bk.png" "fill '$TIP' stroke none roundrectangle 0,0 239,41 4,4
        polygon 22,41 38,41 30,51"
    shape 8 8 "$d/mask.png" "fill 'rgba(12,24,38,0.45)' rectangle 0,0 7,7"
}

# app_icon SIZE DEST: the stand-in icon of an app without one (grey square, four tiles).
app_icon()
{
    local size=$1 dest=$2 s
    s=$(awk "BEGIN{print $size/64}")
    local grid="fill '#B3BDC8' stroke none roundrectangle 18,18 30,30 3,3 roundrectangle 34,18 46,30 3,3
        roundrectangle 18,34 30,46 3,3 circle 40,40 40,46"
    shape "$size" "$size" "$dest" "$(group 0 0 "$s" "fill '#E9EDF2' roundrectangle 0,0 63,63 13,13 $grid")"
}

# ---------------------------------------------------------------- main window (skin\Index)
CAPTION=90   # height of the caption band of the main window

main_background()
{
    local dest=$1
    mkparent "$dest"
    "${IM[@]}" -size 1040x767 "xc:$WHITE" \
        -fill "$PRIMARY" -draw "rectangle 0,0 1039,$((CAPTION - 1))" \
        -fill none -stroke "$PRIMARY_DEEP" -strokewidth 1 -draw "rectangle 0.5,0.5 1038.5,765.5" \
        "${PNG_OPTS[@]}" "$dest"
    logo 44 "$TMP/logo44.png"
    over "$dest" "$TMP/logo44.png" 22 23
    text "$dest" 76 23 160 44 left 24 "$WHITE" Dovreler bold
}

# tab OPTION-NAME GLYPH: the caption's tab options, 100 x 90, text drawn by the skin under the glyph.
tab()
{
    local d=$ROOT/skin/Index name=$1 glyph=$2
    local g
    g=$(group 34 12 1 "$("glyph_$glyph" "'rgba(255,255,255,0.78)'" 2)")
    shape 100 90 "$d/tab_${name}_n.png" "$g"
    g=$(group 34 12 1 "$("glyph_$glyph" "'$WHITE'" 2)")
    shape 100 90 "$d/tab_${name}_h.png" "fill 'rgba(255,255,255,0.10)' rectangle 0,0 99,89 $g"
    shape 100 90 "$d/tab_${name}_s.png" "fill 'rgba(255,255,255,0.18)' rectangle 0,0 99,89 $g
        fill '$WHITE' rectangle 30,86 69,89"
}

# caption_button NAME GLYPH: 34 x 28 buttons at the top right of the caption band.
caption_button()
{
    local d=$ROOT/skin/Index name=$1 glyph=$2 hot='rgba(255,255,255,0.16)' pushed='rgba(255,255,255,0.28)'
    if [ "$name" = close ]; then hot=$ERROR; pushed=$ERROR_PUSH; fi
    glyph_button "$d/sys_${name}_n.png" 34 28 "$glyph" 'rgba(255,255,255,0.85)' 1.5 none
    glyph_button "$d/sys_${name}_h.png" 34 28 "$glyph" "$WHITE" 1.5 "$hot"
    glyph_button "$d/sys_${name}_p.png" 34 28 "$glyph" "$WHITE" 1.5 "$pushed"
}

main_window()
{
    local d=$ROOT/skin/Index
    main_background "$d/main_bk.png"
    tab game gamepad
    tab engine chip
    tab apps apps
    tab phone phone
    caption_button close close
    caption_button min min
    caption_button hide hide
    caption_button set menu
    caption_button help help

    # the caption's login button: an outline on the band; its text ("登录" / "退出") is the skin's
    local b="roundrectangle 0.5,0.5 63.5,25.5 13,13"
    shape 64 26 "$d/login_main_n.png" "fill none stroke 'rgba(255,255,255,0.7)' stroke-width 1 $b"
    shape 64 26 "$d/login_main_h.png" "fill 'rgba(255,255,255,0.16)' stroke '$WHITE' stroke-width 1 $b"
    shape 64 26 "$d/login_main_p.png" "fill 'rgba(255,255,255,0.28)' stroke '$WHITE' stroke-width 1 $b"

    # download mark beside the "我的应用" tab, and the picture that flies to it
    shape 18 18 "$d/download_mark.png" "fill '$ACCENT' stroke '$WHITE' stroke-width 1.5 circle 9,9 9,16.6
        $(group 1 1 0.5 "$(glyph_download "'$WHITE'" 3.4)")"
    shape 40 40 "$d/fly.png" "fill '$ACCENT' stroke none circle 20,20 20,39.5
        $(group 4 4 1 "$(glyph_download "'$WHITE'" 2.6)")"

    # phone app list: scroll bar (the rail and the thumb are one 11 x 10 cell; the programs mask
    # #42BF37 out of the thumb, a colour the cell does not hold) and its background
    shape 11 10 "$d/scrolbk.png" "fill '#C7CED6' rectangle 2,0 8,9 fill 'rgba(199,206,214,0.5)' rectangle 1,0 1,9 rectangle 9,0 9,9"
    shape 10 10 "$d/scrolbkN.png" "fill '#F1F3F6' rectangle 0,0 9,9"
    # the row button "安装到电脑" (the program draws its text in the default dark colour)
    shape 90 32 "$d/btnbk.png" "fill '$WHITE' stroke '$PRIMARY_HOT' stroke-width 1 roundrectangle 0.5,0.5 89.5,31.5 4,4"
    shape 90 32 "$d/btnbkh.png" "fill '$TINT' stroke '$PRIMARY_PUSH' stroke-width 1 roundrectangle 0.5,0.5 89.5,31.5 4,4"
    app_icon 50 "$d/testlogo.png"

    connect_pictures "$d"
    main_dialogs "$d"
}

# MVG of a desk monitor in the box (X,Y)-(X+W,Y+H) with its stand below, content lines on the screen.
monitor()
{
    local x=$1 y=$2 w=$3 h=$4
    local x2=$((x + w)) y2=$((y + h)) cx=$((x + w / 2))
    echo "fill '$WHITE' stroke '$PRIMARY' stroke-width 3 roundrectangle $x,$y $x2,$y2 8,8
    fill '$TINT' stroke none rectangle $((x + 10)),$((y + 10)) $((x2 - 10)),$((y2 - 16))
    fill '$BORDER' polygon $((cx - 14)),$((y2 + 2)) $((cx + 14)),$((y2 + 2)) $((cx + 20)),$((y2 + 22)) $((cx - 20)),$((y2 + 22))
    roundrectangle $((cx - 42)),$((y2 + 20)) $((cx + 42)),$((y2 + 28)) 4,4
    fill '$PRIMARY_HOT' circle $cx,$((y2 - 8)) $cx,$((y2 - 6))
    fill '#C9DAEC' roundrectangle $((x + 22)),$((y + 24)) $((x + w * 6 / 10)),$((y + 32)) 4,4
    roundrectangle $((x + 22)),$((y + 42)) $((x2 - 22)),$((y + 50)) 4,4
    roundrectangle $((x + 22)),$((y + 60)) $((x + w * 7 / 10)),$((y + 68)) 4,4"
}

# MVG of a phone in the box (X,Y)-(X+W,Y+H).
phone()
{
    local x=$1 y=$2 w=$3 h=$4
    local x2=$((x + w)) y2=$((y + h)) cx=$((x + w / 2))
    echo "fill '$WHITE' stroke '$PRIMARY' stroke-width 3 roundrectangle $x,$y $x2,$y2 10,10
    fill '$TINT' stroke none rectangle $((x + 7)),$((y + 16)) $((x2 - 7)),$((y2 - 22))
    fill none stroke '$PRIMARY' stroke-width 3 stroke-linecap round line $((cx - 8)),$((y + 8)) $((cx + 8)),$((y + 8))
    stroke-width 2 circle $cx,$((y2 - 11)) $cx,$((y2 - 6))"
}

connect_pictures()
{
    local d=$1
    local pc ph
    pc=$(monitor 20 28 170 118)
    ph=$(phone 262 34 72 140)
    # waiting: the cable from the computer to the phone, with a USB badge on it
    shape 360 220 "$d/connect.png" "$pc $ph
        fill none stroke '$MUTED' stroke-width 3 stroke-linecap round stroke-dasharray 7,6
        path 'M 190,110 C 236,110 232,204 298,204 L 298,190'
        stroke-dasharray '' fill '#8C97A4' stroke none roundrectangle 291,176 305,190 2,2
        fill '$WHITE' stroke '$PRIMARY' stroke-width 2.5 circle 226,160 226,177
        fill none stroke '$PRIMARY' stroke-width 2 stroke-linecap round
        line 226,151 226,169 polyline 220,156 226,150 232,156 line 226,164 220,160 line 226,162 232,158
        fill '$PRIMARY' stroke none circle 226,170 226,172.5"
    # connecting: the two ends and three green dots between them
    shape 360 220 "$d/connecting.png" "$pc $ph
        fill '$ACCENT' stroke none circle 210,100 210,106
        fill 'rgba(66,199,55,0.65)' circle 228,100 228,105
        fill 'rgba(66,199,55,0.35)' circle 245,100 245,104
        fill none stroke '$BORDER' stroke-width 5 circle 298,104 298,120
        stroke '$PRIMARY' stroke-linecap round $(arc 298 104 16 -90 0)"
}

# ---------------------------------------------------------------- dialogs
DLG_CAPTION=40   # caption band of every dialog; title text and the close button are the skin's

# dialog W H DEST [BAND]: white body under the caption band, in a 1 px frame, with a grey button band
# of BAND pixels at the bottom when BAND is given. The small mark sits at the caption's left.
dialog()
{
    local w=$1 h=$2 dest=$3 band=${4:-0}
    local mvg="fill '$PRIMARY' rectangle 0,0 $((w - 1)),$((DLG_CAPTION - 1))"
    [ "$band" -gt 0 ] && mvg+=" fill '$PAGE' rectangle 0,$((h - band)) $((w - 1)),$((h - 1))
        fill '$LINE' rectangle 0,$((h - band)) $((w - 1)),$((h - band))"
    mvg+=" fill none stroke '$PRIMARY_DEEP' stroke-width 1 rectangle 0.5,0.5 $((w - 1)).5,$((h - 1)).5"
    shape "$w" "$h" "$dest" "$mvg" "$WHITE"
    logo 24 "$TMP/logo24.png"
    over "$dest" "$TMP/logo24.png" 10 8
}

main_dialogs()
{
    local d=$1
    # login: the mark and the name over the form; edits, switches, links and the button are controls
    dialog 420 320 "$d/dlg_login.png"
    logo 32 "$TMP/logo32.png"
    over "$d/dlg_login.png" "$TMP/logo32.png" 148 56
    text "$d/dlg_login.png" 188 56 120 32 left 20 "$TEXT" Dovreler bold

    # version: the mark and the name, the version line under them
    dialog 380 240 "$d/dlg_ver.png"
    logo 64 "$TMP/logo64.png"
    over "$d/dlg_ver.png" "$TMP/logo64.png" 158 58
    text "$d/dlg_ver.png" 0 126 380 30 centre 20 "$TEXT" Dovreler bold

    # boss key: a keyboard beside the key's frame; the switch and the buttons are controls
    dialog 400 260 "$d/dlg_boss.png" 60
    draw "$d/dlg_boss.png" "$(group 36 72 1.5 "$(glyph_keyboard "'$PRIMARY'" 1.6)")
        fill '$PAGE' stroke '$BORDER' stroke-width 1 roundrectangle 110.5,76.5 309.5,111.5 4,4"

    # connect failed: a phone with a red mark beside the title line
    dialog 420 280 "$d/dlg_confail.png"
    draw "$d/dlg_confail.png" "$(group 28 60 2 "$(glyph_phone "'$PRIMARY'" 1.4)")
        fill '$ERROR' stroke '$WHITE' stroke-width 2 circle 78,108 78,120
        $(group 66 96 0.75 "$(glyph_close "'$WHITE'" 3.2)")"
}

# ---------------------------------------------------------------- emulator page (EngineCheck, EngineDownLoad)
engine_pages()
{
    local c=$ROOT/skin/EngineCheck
    local pc
    pc=$(monitor 14 10 150 100)
    # checking the computer: a magnifier over the screen
    shape 180 150 "$c/jc_15.png" "$pc
        fill 'rgba(255,255,255,0.75)' stroke '$PRIMARY_DEEP' stroke-width 5 circle 122,78 122,100
        fill none stroke-linecap round stroke-width 8 line 138,95 154,112"
    # check done: a green badge on the screen
    shape 180 150 "$c/jc_03.png" "$pc
        fill '$ACCENT' stroke '$WHITE' stroke-width 4 circle 128,84 128,110
        $(group 112 68 1 "$(glyph_tick "'$WHITE'" 3.6)")"
    # a row's state: checking (a turning ring) and OK
    shape 18 18 "$c/jc_18.png" "fill none stroke '$BORDER' stroke-width 2 circle 9,9 9,16
        stroke '$PRIMARY' stroke-linecap round $(arc 9 9 7 -90 0)"
    shape 18 18 "$c/jc_12.png" "fill '$ACCENT' stroke none circle 9,9 9,17.5
        $(group 1 1 0.5 "$(glyph_tick "'$WHITE'" 4)")"

    # the emulator's mark in its download row
    shape 64 64 "$ROOT/skin/EngineDownLoad/engine_logo.png" "fill '$TINT' roundrectangle 0,0 63,63 13,13
        $(group 8 10 1.5 "$(glyph_chip "'$PRIMARY'" 1.6)")
        fill '$ACCENT' stroke '$TINT' stroke-width 2 circle 47,47 47,58
        $(group 39 39 0.5 "$(glyph_play "'$WHITE'" 2)")"
}

# ---------------------------------------------------------------- menus (skin\Menus)
menus()
{
    local d=$ROOT/skin/Menus
    shape 24 24 "$d/menu_bk.png" "fill '$WHITE' stroke '$BORDER' stroke-width 1 rectangle 0.5,0.5 23.5,23.5"
    shape 24 28 "$d/menu_item_h.png" "fill '$TINT' roundrectangle 0,0 23,27 2,2"
    shape 24 9 "$d/menu_sep.png" "fill '$LINE' rectangle 0,4 23,4"
    glyph_button "$d/menu_boss.png" 16 16 keyboard "$TEXT2" 2.4 none 0.5
    glyph_button "$d/menu_sys.png" 16 16 gear "$TEXT2" 2.4 none 0.5
    glyph_button "$d/menu_ver.png" 16 16 info "$TEXT2" 2.4 none 0.5
}

# ---------------------------------------------------------------- app page (skin\VellApp\Images)
app_page()
{
    local d=$ROOT/skin/VellApp/Images
    # fore images of the 56 x 56 tile icon, drawn by the page with fade 160: the highlight of a hot
    # tile, and the shade under the green progress ring (radius 24, pen 7) with the ring's track
    shape 56 56 "$d/UI_highlight.png" "fill 'rgba(255,255,255,0.22)' stroke '$PRIMARY_HOT' stroke-width 2
        roundrectangle 1,1 54,54 11,11"
    shape 56 56 "$d/Download_ing.png" "fill 'rgba(12,24,38,0.62)' stroke none roundrectangle 0,0 55,55 12,12
        fill none stroke 'rgba(255,255,255,0.35)' stroke-width 7 circle 28,28 28,52"

    # the tile's install-to-phone button
    local p
    p=$(group 4 4 0.5 "$(glyph_phone "'$WHITE'" 3)")
    shape 24 24 "$d/tile_phone_n.png" "fill '$PRIMARY' circle 12,12 12,23.5 $p"
    shape 24 24 "$d/tile_phone_h.png" "fill '$PRIMARY_HOT' circle 12,12 12,23.5 $p"
    shape 24 24 "$d/tile_phone_p.png" "fill '$PRIMARY_PUSH' circle 12,12 12,23.5 $p"

    # search field (9-slice, corner 16,16,16,16) and its button
    shape 40 32 "$d/search_bk.png" "fill '$WHITE' stroke '$BORDER' stroke-width 1 roundrectangle 0.5,0.5 39.5,31.5 15.5,15.5"
    shape 40 32 "$d/search_bk_h.png" "fill '$WHITE' stroke '$PRIMARY_HOT' stroke-width 1 roundrectangle 0.5,0.5 39.5,31.5 15.5,15.5"
    glyph_button "$d/search_btn_n.png" 32 32 search "$MUTED" 2 none 0.75
    glyph_button "$d/search_btn_h.png" 32 32 search "$PRIMARY_HOT" 2 none 0.75
    glyph_button "$d/search_btn_p.png" 32 32 search "$PRIMARY_PUSH" 2 none 0.75

    # my apps without any tile yet: empty places and an add mark
    shape 160 120 "$d/empty_apps.png" "fill none stroke '$BORDER' stroke-width 2 stroke-dasharray 6,5
        roundrectangle 14,8 146,104 10,10 stroke-dasharray '' stroke none fill '$TINT'
        roundrectangle 34,24 74,56 6,6 roundrectangle 86,24 126,56 6,6 roundrectangle 34,64 74,92 6,6
        fill '$PRIMARY' stroke '$WHITE' stroke-width 3 circle 112,82 112,102
        $(group 96 66 1 "fill none stroke '$WHITE' stroke-width 3 stroke-linecap round line 16,9 16,23 line 9,16 23,16")"

    # the manifest cannot be read: a red mark beside the message, a band for the button
    dialog 330 225 "$d/dlg_parse_error.png" 56
    draw "$d/dlg_parse_error.png" "fill '$ERROR' circle 52,92 52,114
        fill none stroke '$WHITE' stroke-width 4 stroke-linecap round line 52,81 52,95
        fill '$WHITE' stroke none circle 52,103 52,105.5"

    # install by QR code: the code's frame at the left, a phone at the right over the hint texts
    dialog 495 332 "$d/dlg_qrcode.png"
    draw "$d/dlg_qrcode.png" "fill '$WHITE' stroke '$BORDER' stroke-width 1 roundrectangle 36.5,64.5 215.5,243.5 4,4
        fill none stroke '$PRIMARY' stroke-width 3 stroke-linecap square
        polyline 28,70 28,56 42,56 polyline 210,56 224,56 224,70 polyline 28,238 28,252 42,252
        polyline 210,252 224,252 224,238
        $(group 250 64 2 "$(glyph_phone "'$PRIMARY'" 1.4)")
        fill none stroke '$ACCENT' stroke-width 2 line 262,96 302,96"
}

# ---------------------------------------------------------------- updater (Renovel\skin\images)
# The updater's buttons have no text and no images of their own: their faces and every word of the
# three pages are drawn here, at the places of the buttons and labels in Updater.xml.

# updater_page W H BAND DEST: the white page under a band of BAND pixels, with the mark, the name and
# the close cross at (565,10)-(595,38).
updater_page()
{
    local w=$1 h=$2 band=$3 dest=$4
    local circles=""
    [ "$band" -gt 100 ] && circles="fill 'rgba(255,255,255,0.06)' circle 560,-10 560,150 circle 470,$band 470,$((band + 90))"
    mkparent "$dest"
    "${IM[@]}" -size "${w}x${h}" "xc:$WHITE" -draw "fill '$PRIMARY' rectangle 0,0 $((w - 1)),$((band - 1)) $circles
        fill '$WHITE' rectangle 0,$band $((w - 1)),$((h - 1))
        $(group 564 8 1 "$(glyph_close "'rgba(255,255,255,0.85)'" 1.6)")
        fill none stroke '$PRIMARY_DEEP' stroke-width 1 rectangle 0.5,0.5 $((w - 1)).5,$((h - 1)).5" \
        "${PNG_OPTS[@]}" "$dest"
    logo 24 "$TMP/logo24.png"
    if [ "$band" -gt 100 ]; then
        over "$dest" "$TMP/logo24.png" 16 12
        text "$dest" 48 12 120 24 left 14 "$WHITE" Dovreler
    else
        over "$dest" "$TMP/logo24.png" 28 12
    fi
}

# face DEST X Y W H FILL BORDER WORDS COLOUR: a button face with its caption.
face()
{
    draw "$1" "fill '$6' stroke '$7' stroke-width 1 roundrectangle $2.5,$3.5 $(($2 + $4 - 1)).5,$(($3 + $5 - 1)).5 4,4"
    text "$1" "$2" "$3" "$4" "$5" centre 16 "$9" "$8"
}

updater()
{
    local d=$ROOT/Renovel/skin/images
    local ring="fill 'rgba(255,255,255,0.14)' stroke none circle 150,114 150,152"

    # page 0: ask (Ok and Cancel at y 305, the version label at (312,100))
    local ok="$d/版本更新okcancel.png"
    updater_page 602 402 176 "$ok"
    draw "$ok" "$ring fill none stroke '$WHITE' stroke-width 4 stroke-linecap round stroke-linejoin round
        line 150,131 150,97 polyline 136,111 150,97 164,111"
    text "$ok" 120 100 186 28 right 18 "$WHITE" "发现新版本" bold
    text "$ok" 0 200 602 26 centre 16 "$TEXT" "新版本已经准备好，建议立即更新。"
    text "$ok" 0 232 602 22 centre 13 "$TEXT2" "更新时 Dovreler 将会关闭，完成后可重新启动。"
    face "$ok" 147 305 150 50 "$PRIMARY" "$PRIMARY" "立即更新" "$WHITE"
    face "$ok" 317 305 150 50 "$GREY_BTN" "$BORDER" "取消" "$TEXT"

    # page 1: progress (the bar's track under the moving bar at (23,274), 557 x 15)
    local ing="$d/版本更新ing.png"
    updater_page 602 305 176 "$ing"
    draw "$ing" "$ring $(group 124.4 88.4 1.6 "$(glyph_download "'$WHITE'" 2.4)")
        fill '$LINE' stroke none roundrectangle 23,274 579,288 7.5,7.5"
    text "$ing" 120 100 186 28 right 18 "$WHITE" "新版本" bold
    text "$ing" 0 198 602 26 centre 16 "$TEXT" "正在更新…"
    text "$ing" 0 230 602 22 centre 13 "$TEXT2" "请稍候，更新完成前请不要关闭电脑。"

    # page 2: done (the version label at (64,10), Done at (230,184), 143 x 45)
    local done="$d/版本更新done.png"
    updater_page 602 259 48 "$done"
    draw "$done" "fill '$ACCENT' stroke none circle 301,84 301,110 $(group 285 68 1 "$(glyph_tick "'$WHITE'" 3.6)")"
    text "$done" 0 118 602 28 centre 18 "$TEXT" "更新完成" bold
    text "$done" 0 148 602 22 centre 13 "$TEXT2" "Dovreler 已经更新到新版本。"
    face "$done" 230 184 143 45 "$PRIMARY" "$PRIMARY" "完成" "$WHITE"

    # the moving bar, cut unscaled by the progress (green with light stripes), and the track alone,
    # which the archive carries without the skin using it
    local stripes="" x
    for ((x = -15; x < 557; x += 14)); do stripes+="polygon $x,15 $((x + 7)),15 $((x + 22)),0 $((x + 15)),0 "; done
    mkparent "$d/Progress_fore.png"
    "${IM[@]}" -size 557x15 "xc:$ACCENT" -draw "fill 'rgba(255,255,255,0.16)' $stripes" \
        \( -size 557x15 xc:black -fill white -draw "roundrectangle 0,0 556,14 7.5,7.5" \) \
        -alpha off -compose CopyOpacity -composite "${PNG_OPTS[@]}" "$d/Progress_fore.png"
    pill "$d/Progress_back.png" 557 15 "$LINE"
}

# ================================================================ run
shared_controls
main_window
engine_pages
menus
app_page
updater
icon "$ROOT/Dovreler/res/Dovreler.ico"
squeeze "$ROOT"/skin/Index/main_bk.png "$ROOT"/skin/Index/dlg_*.png "$ROOT"/skin/VellApp/Images/dlg_*.png \
    "$ROOT"/Renovel/skin/images/版本更新*.png

if [ -n "$CONTACT" ]; then
    mkparent "$CONTACT"
    # every image on a mid-grey checkerboard (so that transparency and white glyphs both show),
    # named with its size; large images are shown reduced
    files=()
    while IFS= read -r f; do files+=("$f"); done < <(cd "$ROOT" && find skin Renovel/skin -name '*.png' | sort)
    "${IM[@]}" -size 16x16 xc:'#A3AEBA' -fill '#B9C2CC' -draw 'rectangle 0,0 7,7 rectangle 8,8 15,15' "$TMP/checker.png"
    (cd "$ROOT" && "${MONTAGE[@]}" -font "$FONT" -pointsize 11 -label '%d/%f\n%wx%h' "${files[@]}" \
        Dovreler/res/Dovreler.ico -texture "$TMP/checker.png" -geometry '200x150>+8+8' -tile 8x \
        -background '#DDE3EA' "$CONTACT")
    echo "contact sheet: $CONTACT"
fi
