#!/usr/bin/env bash
# Runs a command as root, for the scripts that install Debian packages: as it is in a root shell,
# through sudo otherwise. Without root and without sudo it says what to do and exits with 1.
#   scripts/as-root.sh COMMAND [ARGUMENT]...
# The environment variable DEBIAN_FRONTEND=noninteractive is passed on, so apt asks nothing.
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then
    exec env DEBIAN_FRONTEND=noninteractive "$@"
fi
if command -v sudo >/dev/null 2>&1; then
    exec sudo env DEBIAN_FRONTEND=noninteractive "$@"
fi
echo "This needs root: $*" >&2
echo "Run the script as root, or install sudo and give your user the right to use it." >&2
exit 1
