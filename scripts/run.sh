#!/usr/bin/env bash
# Installs what is missing, builds the release program folder and starts QvDiscoria
# from it with the given files.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

./scripts/build-release.sh

folder=build/release/QvDiscoria
if [[ -x "$folder/QvDiscoria" ]]; then
  exec "$folder/QvDiscoria" "$@"
fi

echo "Program folder: $folder"
echo "Programs it holds:"
find "$folder" -maxdepth 1 -type f \( -perm -u+x -o -name '*.so' \) -printf '  %f\n' | sort
