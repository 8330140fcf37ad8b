# SPDX-License-Identifier: MIT
# fish completion for yotsubane-cli

# The second value of --replace and --regex is text, not a folder (the
# first is the option's own argument).
function __yotsubane_cli_second_value
    set -l words (commandline -opc)
    set -q words[2]; and contains -- $words[-2] --replace --regex
end

complete -c yotsubane-cli -f
complete -c yotsubane-cli -n 'not __yotsubane_cli_second_value' -a '(__fish_complete_directories)'
complete -c yotsubane-cli -l mask -x -d 'Masks separated by ";"'
complete -c yotsubane-cli -l sort -x -a 'name ext size time attr natural taken' -d 'Order of the listing'
complete -c yotsubane-cli -l desc -d 'Reverse the order'
complete -c yotsubane-cli -s a -l all -d 'List dot-files too'
complete -c yotsubane-cli -l order -r -F -d 'Names to rename, one a line ("-": standard input)'
complete -c yotsubane-cli -l seq -d 'Append a sequence number'
complete -c yotsubane-cli -l base -x -d 'Replace each name by NAME and the number'
complete -c yotsubane-cli -l digits -x -d 'Width of the number'
complete -c yotsubane-cli -l start -x -d 'First number'
complete -c yotsubane-cli -l auto-digits -d 'Let numbers grow wider without asking'
complete -c yotsubane-cli -l step -x -d 'Added to the number of each next file'
complete -c yotsubane-cli -l number-first -d 'The number before the name'
complete -c yotsubane-cli -l prefix -x -d 'Text before the name'
complete -c yotsubane-cli -l suffix -x -d 'Text after the name and number'
complete -c yotsubane-cli -l replace -x -d 'Replace every FROM by TO (two values)'
complete -c yotsubane-cli -l regex -x -d 'Replace the regular expression FROM by TO (two values)'
complete -c yotsubane-cli -l first -d 'Replace only the first match'
complete -c yotsubane-cli -l upper -d 'ASCII letters to upper case'
complete -c yotsubane-cli -l lower -d 'ASCII letters to lower case'
complete -c yotsubane-cli -l unicode-case -d '--upper and --lower beyond ASCII'
complete -c yotsubane-cli -l normalize -x -a 'nfc nfd' -d 'Unicode normal form'
complete -c yotsubane-cli -l width -x -a 'full half' -d 'Full-width or half-width'
complete -c yotsubane-cli -l kana -x -a 'hiragana katakana' -d 'Katakana to hiragana or back'
complete -c yotsubane-cli -l ext -x -d 'A new extension'
complete -c yotsubane-cli -l date-name -x -d 'Name from the date in FORMAT'
complete -c yotsubane-cli -l date-source -x -a 'taken modified' -d 'The date of --date-name'
complete -c yotsubane-cli -l time -x -d 'Set the modification time ("yyyy/mm/dd hh:nn:ss")'
complete -c yotsubane-cli -l shift-hours -x -d 'Shift the modification time by hours'
complete -c yotsubane-cli -l shift-minutes -x -d 'Shift the modification time by minutes'
complete -c yotsubane-cli -l time-from-taken -d 'Set the modification time to the date taken'
complete -c yotsubane-cli -l attr -x -d 'Set exactly these attributes (R H S A)'
complete -c yotsubane-cli -l settings -r -F -d 'Take the options of a settings file'
complete -c yotsubane-cli -l preset -x -a '(yotsubane-cli --list-presets 2>/dev/null)' -d 'Take the options of a preset'
complete -c yotsubane-cli -l save-preset -x -d 'Keep the options as a preset'
complete -c yotsubane-cli -l list-presets -d 'Print the names of the presets'
complete -c yotsubane-cli -s n -l dry-run -d 'Print the plan, change nothing'
complete -c yotsubane-cli -s 0 -l null -d 'NUL-separated names in and out'
complete -c yotsubane-cli -l json -d 'Print the plan as JSON Lines'
complete -c yotsubane-cli -s y -l yes -d 'Accept a wider sequence number'
complete -c yotsubane-cli -l overwrite -x -a 'ask yes no' -d 'When a new name is taken'
complete -c yotsubane-cli -l no-trash -d 'Delete overwritten files for good'
complete -c yotsubane-cli -l no-undo -d 'Keep no journal'
complete -c yotsubane-cli -s q -l quiet -d 'No progress and no summary'
complete -c yotsubane-cli -s v -l verbose -d 'Print each change as it is made'
complete -c yotsubane-cli -l color -x -a 'auto always never' -d 'Colour the problem words'
complete -c yotsubane-cli -l undo -d 'Undo the newest batch not undone'
complete -c yotsubane-cli -l redo -d 'Redo the batch undone last'
complete -c yotsubane-cli -l undo-to -x -d 'Undo back to before the entry N'
complete -c yotsubane-cli -l history -d "Print the folder's history"
complete -c yotsubane-cli -l recover -d 'Take back an interrupted batch'
complete -c yotsubane-cli -s V -l version -d 'Print the version'
complete -c yotsubane-cli -s h -l help -d 'Print the help'
