# bash completion for ornxml: commands, their options, and file names.
_ornxml() {
  local cur prev words cword
  _init_completion || return

  local commands="root get attr list attrs select set add rename delete set-attr add-attr
    rename-attr delete-attr create validate sax"
  local command="" word
  for word in "${words[@]:1:cword-1}"; do
    case "$word" in -*) ;; *) command=$word; break ;; esac
  done

  case "$prev" in
    --dtd | --xsd | --output) _filedir; return ;;
    --index | -N) return ;;
    --encoding) COMPREPLY=($(compgen -W "UTF-8 UTF-16" -- "$cur")); return ;;
    --attributes)  # a comma-separated list: complete its last item
      local done_part=""
      [[ $cur == *,* ]] && done_part=${cur%,*},
      COMPREPLY=($(compgen -P "$done_part" -W "readonly hidden system archive normal" -- "${cur##*,}"))
      return ;;
  esac

  if [ -z "$command" ]; then
    COMPREPLY=($(compgen -W "$commands --trace -q --quiet --huge --help --version" -- "$cur"))
    return
  fi

  if [[ $cur == -* ]]; then
    local options="--help --trace -q --quiet --huge"
    case "$command" in
      root) options+=" --json" ;;
      get | attr | list | attrs) options+=" --index -N --json" ;;
      select) options+=" -N --xml --json" ;;
      set | add | rename | delete | set-attr | add-attr | rename-attr | delete-attr)
        options+=" --index -N --output --dry-run" ;;
      create) options+=" --attributes --force --encoding" ;;
      validate) options+=" --dtd --xsd" ;;
    esac
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  _filedir
}
complete -F _ornxml ornxml
