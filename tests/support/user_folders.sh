# use_fresh_user_folders DIR (sourced): points the user's folders into DIR, where they are made
# fresh (the programs make the first two as they need them): XDG_CONFIG_HOME (the store),
# XDG_DATA_HOME and XDG_RUNTIME_DIR (made now, private to the user), so that
# no test touches a user's data; and the version check at an address of this machine where nothing
# listens, so that no test reaches beyond it.
use_fresh_user_folders() {
  export XDG_CONFIG_HOME=$1/config XDG_DATA_HOME=$1/data XDG_RUNTIME_DIR=$1/run
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  export HORALUX_UPDATE_SERVER=https://127.0.0.1:9
}
