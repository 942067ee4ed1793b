# Sourced by the project's scripts: installing what a fresh Debian 12 machine
# lacks, and running Windows programs under Wine with a private prefix.
# Nothing here runs when the file is sourced; each script calls what it needs.

# Debian's wine64 package puts its binaries here rather than on the PATH.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

# Installs the Debian packages that are missing (as root).
ensure_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The environment every Wine run here needs: the prefix (default: the one
# given), no debug output, and a UTF-8 locale, without which Wine cannot make
# files with non-ASCII names.
wine_environment() { # prefix
  export WINEPREFIX="${WINEPREFIX:-$1}" WINEDEBUG=-all LANG=C.UTF-8
}

# Makes the prefix when it is new and keeps one Wine server up until the
# calling script exits. The server is warmed up with output to /dev/null, so
# that Wine's service processes never hold a later run's pipes open.
wine_session() { # prefix
  wine_environment "$1"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot -i >/dev/null 2>&1 </dev/null
  fi
  # Let the server that wineboot (or an earlier run) left behind save the
  # prefix and end; a persistent one left by an interrupted run never would.
  timeout 120 "$wineserver" -w || "$wineserver" -k
  "$wineserver" -p
  trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
  "$wine" cmd /c exit >/dev/null 2>&1 </dev/null || true
}
