# Sourced by scripts/setup, scripts/windows and tools/generate-content: one
# list of Debian packages (scripts/packages.txt) and one way to install them.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
packages_list="$root/scripts/packages.txt"

# The packages of the list that belong to GROUP, one a line. The game's
# include the -dev package of every library it links, which
# scripts/libraries.txt lists beside.
packages_of() {
  awk -v group="$1" '!/^#/ { for (i = 2; i <= NF; i++) if ($i == group) print $1 }' "$packages_list"
  if [[ "$1" == game ]]; then
    awk '!/^#/ && NF { print $1 }' "$(dirname "$packages_list")/libraries.txt"
  fi
}

# Installs GROUP's packages that are not installed yet; quick when all are.
# Without root it names them, says who needs them (WHO) and fails: it returns
# a status and leaves stopping to the caller, whose shell this is.
install_packages() {
  local group=$1 who=$2
  local missing=() package status
  while read -r package; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
  done < <(packages_of "$group")
  [[ ${#missing[@]} -eq 0 ]] && return 0
  local command="apt-get install -y -qq --no-install-recommends ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then
    echo "These packages are missing for $who. Install them with:" >&2
    echo "  sudo apt-get update && sudo $command" >&2
    return 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  $command || { apt-get update -qq && $command; }
}
