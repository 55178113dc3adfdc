# Sourced by the scripts that build: puts the Node.js and npm that
# install-deps.sh installs into .tools/node (where the system's Node.js is
# older than 20.19, as Debian 12's is) first on PATH. The system's own are
# used where they are new enough.
NODE_TOOLS="$(pwd)/.tools/node"
NODE_VERSION=20.20.2
NPM_VERSION=10.9.11
if [ -x "$NODE_TOOLS/bin/node" ]; then
  export PATH="$NODE_TOOLS/bin:$PATH"
  # That npm would read its global settings under .tools; the machine's own
  # (a registry mirror, a proxy's certificate authority) are in /etc/npmrc,
  # where Debian's npm reads them.
  if [ -z "${NPM_CONFIG_GLOBALCONFIG:-}" ] && [ -f /etc/npmrc ]; then
    export NPM_CONFIG_GLOBALCONFIG=/etc/npmrc
  fi
fi
