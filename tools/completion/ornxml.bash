# bash completion for ornxml: commands, their options, and file names.
_ornxml() {
  local cur prev words cword
  _init_completion || return

  local commands="root get attr list attrs set add rename delete set-attr add-attr rename-attr
    delete-attr create validate sax"
  local command="" word
  for word in "${words[@]:1:cword-1}"; do
    case "$word" in -*) ;; *) command=$word; break ;; esac
  done

  case "$prev" in
    --dtd | --xsd | --output) _filedir; return ;;
    --index) return ;;
    --attributes)  # a comma-separated list: complete its last item
      local done_part=""
      [[ $cur == *,* ]] && done_part=${cur%,*},
      COMPREPLY=($(compgen -P "$done_part" -W "readonly hidden system archive normal" -- "${cur##*,}"))
      return ;;
  esac

  if [ -z "$command" ]; then
    COMPREPLY=($(compgen -W "$commands --trace --help --version" -- "$cur"))
    return
  fi

  if [[ $cur == -* ]]; then
    local options="--help --trace"
    case "$command" in
      get | attr) options+=" --index" ;;
      list | attrs) options+=" --index --json" ;;
      set | add | rename | delete | set-attr | add-attr | rename-attr | delete-attr)
        options+=" --index --output --dry-run" ;;
      create) options+=" --attributes" ;;
      validate) options+=" --dtd --xsd" ;;
    esac
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  _filedir
}
complete -F _ornxml ornxml
