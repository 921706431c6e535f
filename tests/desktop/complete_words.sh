# Runs a bash completion function on cases given as arguments and prints what
# it offers. Arguments: the completion file, then cases, each the words typed so
# far joined by | (the last being the word completed), a =, and anything after.
# Prints each case's words, =, and COMPREPLY joined by |, a line per case.
source "$1"
shift
for case in "$@"; do
    words=${case%%=*}
    # The | added keeps an empty last word.
    IFS='|' read -r -a COMP_WORDS <<< "$words|"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _jelvaro
    (IFS='|'; printf '%s=%s\n' "$words" "${COMPREPLY[*]}")
done
