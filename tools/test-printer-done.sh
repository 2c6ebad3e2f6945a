#!/bin/sh
# Run by cups-pdf when a PDF file of the test printer is complete (its path
# first): moves it from the staging folder to the output folder beside it, so
# that a reader never meets a file still being written.
exec mv "$1" "$(dirname "$1")/../output/"
