#!/usr/bin/perl
# SPDX-License-Identifier: MIT
# Makes help2man's Japanese page read as Japanese manuals do, in place:
# the headings it writes in English are given in Japanese (it knows no
# others without a Japanese locale), and a long run that no line may break
# (Latin letters, digits and Japanese punctuation: a path, "--undo、--redo")
# right after a kana or kanji gets a break point (\:, no space shown) before
# its Latin part. groff 1.22 loops for ever on a line too narrow for such a
# run when nothing separates it from the text before. Lines the help wrapped
# inside Japanese text are joined, as roff would show a space there; the
# help breaks lines only at spaces and between two wide characters, so a
# line end anywhere else was a space.
# Usage: japanese-page.pl PAGE
use strict;
use warnings;
use utf8;
use open qw(:std :encoding(UTF-8));

my %headings = (
    'NAME' => '名前', 'SYNOPSIS' => '書式', 'DESCRIPTION' => '説明',
    'OPTIONS' => 'オプション', 'ENVIRONMENT' => '環境変数', 'FILES' => 'ファイル',
    'EXAMPLES' => '例', 'AUTHOR' => '作者', '"REPORTING BUGS"' => 'バグの報告',
    'COPYRIGHT' => '著作権', '"SEE ALSO"' => '関連項目',
);
my $letters = '\p{sc=Han}\p{sc=Hiragana}\p{sc=Katakana}';
my $punctuation = '\x{3000}-\x{303F}\x{30FB}\x{30FC}\x{FF00}-\x{FFEF}';

# What the run shows: \- and \e are one character, a change of font none.
sub shown_length {
    my ($run) = @_;
    $run =~ s/\\f[BIRP]//g;
    $run =~ s/\\[-e]/-/g;
    return length($run);
}

# Ten characters and more do not fit the narrowest lines people read on.
sub set_off {
    my ($run) = @_;
    return $run if shown_length($run) < 10;
    $run =~ s/^([$punctuation]*)/$1\\:/;
    return $run;
}

my $path = shift or die "usage: japanese-page.pl PAGE\n";
open(my $in, '<', $path) or die "$path: $!\n";
my @lines = <$in>;
close($in);
# A line the help wrapped inside Japanese text is joined back: roff would
# show its line end as a space in the middle of a word ("属 性").
for (my $k = $#lines; $k > 0; --$k) {
    next unless $lines[$k - 1] =~ /[$letters$punctuation]\n\z/ && $lines[$k] =~ /^[$letters$punctuation]/;
    next if $lines[$k - 1] =~ /^[.']/;
    chomp($lines[$k - 1]);
    $lines[$k - 1] .= splice(@lines, $k, 1);
}
# The Japanese settings (the include puts them in the synopsis, the first
# place help2man takes text at) go right after .TH, so that the name line
# is set as the rest is.
my @settings = grep { /^\.(?:mso ja\.tmac|ad l|nh|\\" Lines break .*)$/ } @lines;
if (@settings) {
    @lines = grep { !/^\.(?:mso ja\.tmac|ad l|nh|\\" Lines break .*)$/ } @lines;
    my ($th) = grep { $lines[$_] =~ /^\.TH / } 0 .. $#lines;
    splice(@lines, $th + 1, 0, @settings) if defined $th;
}
for (@lines) {
    next if /^\.\\"/;
    s/^\.SH (.+)$/exists $headings{$1} ? ".SH $headings{$1}" : $&/e;
    s/(?<=[$letters])([^\s$letters]+)/set_off($1)/ge;
}
open(my $out, '>', "$path.new") or die "$path.new: $!\n";
print $out @lines;
close($out) or die "$path.new: $!\n";
rename("$path.new", $path) or die "$path: $!\n";
