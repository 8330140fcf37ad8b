#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every relative link and picture of README.md, README.ja.md and docs/*.md points at a file
# that exists, and an anchor at a heading of its page, so that moving a page
# or renaming a heading cannot leave a dead link.
# Usage: docs_links.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v perl >/dev/null || { echo "SKIP: perl is not installed"; exit 77; }
exec perl -CSDA -Mutf8 -e '
use strict;
use warnings;
use File::Basename qw(dirname);

# The anchors of a page as GitHub makes them from its headings: lower case,
# punctuation dropped, blanks as hyphens, a repeated one numbered.
my %anchors;
sub anchors_of {
    my ($page) = @_;
    return $anchors{$page} if $anchors{$page};
    my %seen;
    my %set;
    open(my $in, "<:encoding(UTF-8)", $page) or die "$page: $!\n";
    my $fenced = 0;
    while (my $line = <$in>) {
        $fenced = !$fenced if $line =~ /^```/;
        next if $fenced || $line !~ /^#{1,6}\s+(.*?)\s*$/;
        my $slug = lc $1;
        $slug =~ s/`//g;
        $slug =~ s/[^\w\- ]//g;
        $slug =~ s/ /-/g;
        my $n = $seen{$slug}++;
        $set{$n ? "$slug-$n" : $slug} = 1;
    }
    return $anchors{$page} = \%set;
}

# A path relative to the root, "docs/../README.md" as "README.md".
sub joined {
    my ($dir, $file) = @_;
    my @kept;
    for my $piece (split m{/}, "$dir/$file") {
        next if $piece eq "." || $piece eq "";
        if ($piece eq ".." && @kept && $kept[-1] ne "..") { pop @kept; next; }
        push @kept, $piece;
    }
    return join("/", @kept);
}

my $bad = 0;
my $links = 0;
my %linked; # the pages the README links to
my %back; # the pages the Japanese README links to
for my $page ("README.md", "README.ja.md", sort glob("docs/*.md")) {
    open(my $in, "<:encoding(UTF-8)", $page) or die "$page: $!\n";
    my $fenced = 0;
    while (my $line = <$in>) {
        my $at = $.; # reading a linked page for its headings moves $.
        if ($line =~ /^```/) { $fenced = !$fenced; next; }
        next if $fenced || $line =~ /^(    |\t)/;
        $line =~ s/`[^`]*`//g; # code spans hold no links
        while ($line =~ /\]\(([^()\s]+)\)/g) {
            my $target = $1;
            next if $target =~ m{^[a-z][a-z0-9+.-]*:}i; # http:, mailto: and the like
            ++$links;
            my ($file, $anchor) = split /#/, $target, 2;
            my $path = $file eq "" ? $page : joined(dirname($page), $file);
            $linked{$path} = 1 if $page eq "README.md";
            $back{$path} = 1 if $page eq "README.ja.md";
            if (!-e $path) {
                print "$page:$at: $target: no such file\n";
                ++$bad;
            } elsif (defined $anchor && $path =~ /\.md$/ && !anchors_of($path)->{$anchor}) {
                print "$page:$at: $target: no such heading\n";
                ++$bad;
            }
        }
    }
}
# The index of the README reaches every page, and each README the other.
if (!$back{"README.md"}) {
    print "README.ja.md: no link to README.md\n";
    ++$bad;
}
for my $page ("README.ja.md", sort glob("docs/*.md")) {
    next if $linked{$page};
    print "README.md: no link to $page\n";
    ++$bad;
}
print "$links links checked\n";
exit($bad ? 1 : 0);
'
