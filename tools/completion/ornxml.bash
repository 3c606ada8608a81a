# bash completion for ornxml: commands, their options, and file names.
_ornxml() {
  local cur prev words cword
  _init_completion || return

  local commands="root get attr list attrs select set add rename delete set-attr add-attr
    rename-attr delete-attr create validate sax format edit"
  local command="" word
  for word in "${words[@]:1:cword-1}"; do
    case "$word" in -*) ;; *) command=$word; break ;; esac
  done

  case "$prev" in
    --dtd | --xsd | --rng | --output) _filedir; return ;;
    --index | -N | --indent | -u | --update | -i | --insert | -a | --append | -s | --subnode | \
      -r | --rename | -d | --delete | -m | --move | -v | --value | -x | --expr | -n | --name) return ;;
    -t | --type) COMPREPLY=($(compgen -W "elem attr text" -- "$cur")); return ;;
    --encoding)
      if [ "$command" = format ]; then
        COMPREPLY=($(compgen -W "UTF-8 UTF-16 ISO-8859-1 US-ASCII" -- "$cur"))
      else
        COMPREPLY=($(compgen -W "UTF-8 UTF-16" -- "$cur"))
      fi
      return ;;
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
      select) options+=" -N -H --with-filename --xml --json" ;;
      set | add | rename | delete | set-attr | add-attr | rename-attr | delete-attr)
        options+=" --index -N --output --dry-run" ;;
      create) options+=" --attributes --force --encoding" ;;
      validate) options+=" --dtd --xsd --rng --valid" ;;
      format)
        options+=" --indent --tab --no-indent --c14n --exclusive --encoding --omit-declaration"
        options+=" --in-place --output" ;;
      edit)
        options+=" -u --update -i --insert -a --append -s --subnode -r --rename -d --delete -m --move"
        options+=" -v --value -x --expr -t --type -n --name -N --allow-empty --output --dry-run" ;;
    esac
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  _filedir
}
complete -F _ornxml ornxml
