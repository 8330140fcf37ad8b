#!/usr/bin/perl
# SPDX-License-Identifier: MIT
# Keeps the help's lists on lines of their own in help2man's page, in place:
# a help line that ends in ":" inside an option's text is followed by a
# list of values on a line of its own, which roff would run into the
# sentences around it. A break (.br) goes after the colon's line and after
# the list's.
# Usage: help-lists.pl PAGE
use strict;
use warnings;
use open qw(:std :encoding(UTF-8));

my $path = shift or die "usage: help-lists.pl PAGE\n";
open(my $in, '<', $path) or die "$path: $!\n";
my @lines = <$in>;
close($in);
my $text = qr/^[^.'\n]/;
my @out;
for (my $k = 0; $k < @lines; ++$k) {
    push @out, $lines[$k];
    next unless $lines[$k] =~ $text && $lines[$k] =~ /:\n\z/;
    next unless $k + 1 < @lines && $lines[$k + 1] =~ $text;
    push @out, ".br\n", $lines[++$k];
    push @out, ".br\n" if $k + 1 < @lines && $lines[$k + 1] =~ $text;
}
open(my $out, '>', "$path.new") or die "$path.new: $!\n";
print $out @out;
close($out) or die "$path.new: $!\n";
rename("$path.new", $path) or die "$path: $!\n";
