#!/usr/bin/perl
# SPDX-License-Identifier: MIT
# Makes help2man's Japanese page read as Japanese manuals do, in place:
# the headings it writes in English are given in Japanese (it knows no
# others without a Japanese locale), and a long word of Latin letters
# (a path, an option) that follows Japanese text gets a space before it:
# groff 1.22 loops for ever on a line too narrow for such a word when
# nothing separates the two.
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
my $cjk = '\p{Han}\p{Hiragana}\p{Katakana}\x{3000}-\x{303F}\x{FF00}-\x{FFEF}';
my $japanese = qr/[$cjk]/;
# Ten letters and more, as shown (\- is one, a change of font none), do not
# fit the narrowest lines people read on.
my $long_word = qr/(?:(?:\\f[BIRP])*(?:\\-|[^\s\\$cjk])){10}/;

my $path = shift or die "usage: japanese-page.pl PAGE\n";
open(my $in, '<', $path) or die "$path: $!\n";
my @lines = <$in>;
close($in);
for (@lines) {
    next if /^\.\\"/;
    s/^\.SH (.+)$/exists $headings{$1} ? ".SH $headings{$1}" : $&/e;
    s/($japanese)(?=$long_word)/$1 /g;
}
open(my $out, '>', "$path.new") or die "$path.new: $!\n";
print $out @lines;
close($out) or die "$path.new: $!\n";
rename("$path.new", $path) or die "$path: $!\n";
