# Sourced by the scripts that run programs under Wine. Makes a Wine prefix inside the build
# folder and keeps one wineserver alive for the run; wine_env_end stops that server.
#   usage: source scripts/wine-env.sh <build folder> [<prefix folder name>]
# The tests and benchmarks use a fresh prefix "wineprefix" each run (wine_env_begin); the
# program's own run keeps its prefix between runs (wine_env_keep).

export WINEPREFIX="$1/${2:-wineprefix}"
export WINEDEBUG=-all
# No Mono/Gecko installers, and no crash dialog that could hang a run under Xvfb.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
# Wine's ANSI code page follows LANG: 936 (GBK), the one the product is made for.
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8

wine_env_make_prefix() {
    mkdir -p "$WINEPREFIX"
    echo "[wine] making a fresh prefix in $WINEPREFIX"
    wineserver -p
    wineboot -i >"$WINEPREFIX.boot.log" 2>&1
    # Wine: under Xvfb there is no window manager, and destroying a managed window waits about
    # 2 s for one; unmanaged windows go at once.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$WINEPREFIX.boot.log" 2>&1
    # The skins name Windows' CJK faces; map them to the installed WenQuanYi font.
    local face
    for face in "Microsoft YaHei" "微软雅黑" "SimSun" "宋体" "NSimSun" "新宋体" "SimHei" "黑体"; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "WenQuanYi Micro Hei" /f \
            >>"$WINEPREFIX.boot.log" 2>&1
    done
}

wine_env_begin() {
    rm -rf "$WINEPREFIX"
    wine_env_make_prefix
}

# Makes the prefix only when it is not there yet (or an earlier set-up did not finish).
wine_env_keep() {
    if [ -f "$WINEPREFIX/.dovreler-ready" ]; then
        wineserver -p
        return
    fi
    rm -rf "$WINEPREFIX"
    wine_env_make_prefix
    touch "$WINEPREFIX/.dovreler-ready"
}

wine_env_end() {
    wineserver -k 2>/dev/null || true
}
