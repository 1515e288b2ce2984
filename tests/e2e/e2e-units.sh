# The sign server's units as systemd would start them, for the package tests; sourced.
#   unit_command ROOT NAME  sets the array `command` to what systemd starts for the unit
#                           NAME (vesk-mivalys2-server.service, or an instance of the
#                           template: vesk-mivalys2-server@PORT.service) installed in
#                           the tree ROOT: its ExecStart= with its Environment=, then
#                           its EnvironmentFile= files found in ROOT, later ones
#                           winning, expanded as systemd does ($X split into words,
#                           ${X} one word), %i the instance, /usr/... paths in ROOT.
unit_command() {
    local root=$1 name=$2 instance="" file line key value path word assignment
    local -a words split
    local -A env=()
    file=$root/usr/lib/systemd/system/$name
    if [[ $name == *@*.service ]]; then
        instance=${name#*@}
        instance=${instance%.service}
        file=$root/usr/lib/systemd/system/${name%%@*}@.service
    fi
    [ -f "$file" ] || { echo "no unit $file" >&2; return 1; }
    while IFS= read -r line; do
        for assignment in ${line//%i/$instance}; do env[${assignment%%=*}]=${assignment#*=}; done
    done < <(sed -n 's/^Environment=//p' "$file")
    while IFS= read -r path; do
        path=${path#-}
        path=${path//%i/$instance}
        [ -f "$root$path" ] || continue
        while IFS= read -r line; do
            [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
            key=${line%%=*}
            value=${line#*=}
            value=${value#\"}
            env[$key]=${value%\"}
        done <"$root$path"
    done < <(sed -n 's/^EnvironmentFile=//p' "$file")
    command=()
    read -r -a words <<<"$(sed -n 's/^ExecStart=//p' "$file")"
    for word in "${words[@]}"; do
        word=${word//%i/$instance}
        case $word in
            '${'*'}') command+=("${env[${word:2:-1}]-}") ;;
            '$'*) read -r -a split <<<"${env[${word:1}]-}"
                  command+=("${split[@]}") ;;
            /usr/*) command+=("$root$word") ;;
            *) command+=("$word") ;;
        esac
    done
}
