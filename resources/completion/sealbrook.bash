# bash completion for sealbrook: the commands, their options, and for the
# commands that read containers only containers (*.sbk) and folders to
# reach them.

_sealbrook() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    # bash splits "--output-dir=DIR" at the equals sign.
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = && COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    COMPREPLY=()

    if ((COMP_CWORD == 1)); then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '-h --help --version' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W 'encrypt decrypt upgrade verify info' -- "$cur")
        fi
        return
    fi

    local command=${COMP_WORDS[1]}
    case $prev in
        -o | --output-dir)
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return
            ;;
        --password-file)
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
        --exclude)
            # A shell pattern of the user's own: nothing to offer.
            return
            ;;
    esac

    local i options_ended=0
    for ((i = 2; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && options_ended=1
    done
    if ((!options_ended)) && [[ $cur == -* ]]; then
        local options
        case $command in
            encrypt | decrypt)
                options='-o --output-dir --password-file --exclude -y --yes -n --no -q --quiet -h --help'
                [[ $command == encrypt ]] && options+=' --mail --legacy-format'
                ;;
            upgrade | verify) options='--password-file -q --quiet -h --help' ;;
            info) options='--json -h --help' ;;
            *) options='-h --help' ;;
        esac
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi

    compopt -o filenames
    case $command in
        decrypt | upgrade | verify | info)
            mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.[sS][bB][kK]' -- "$cur")
            ;;
        *)
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
    esac
}
complete -F _sealbrook sealbrook
