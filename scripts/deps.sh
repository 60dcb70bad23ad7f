# Installs (as root) or names (otherwise) the Debian packages the build needs.
# Sourced by the run and test scripts with the package list in KZ_PACKAGES.
kz_missing_packages() {
  local missing=() package
  for package in ${KZ_PACKAGES}; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  echo "${missing[@]}"
}

kz_install_packages() {
  local missing
  missing=$(kz_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
  else
    echo "Please install these Debian packages first (as root): apt-get install $missing" >&2
    exit 1
  fi
}
