#!/bin/sh
# The calc-*.csv fixtures: EDE files as LibreOffice Calc saves them, with "Quote all text cells"
# on. Run once from this folder after changing a source file; the results are committed.
#   calc-semicolon.csv      standard.csv opened and saved as CSV with ";"
#   calc-comma.csv          standard.csv saved with ","
#   calc-via-xlsx.csv       standard.csv saved as .xlsx, that opened and saved as CSV with ";"
#   calc-two-line-cells.csv two-line-cells.csv (cells with line breaks) saved with ";"
set -e
profile=$(mktemp -d)
out=$(mktemp -d)
lo() { soffice -env:UserInstallation=file://$profile --headless "$@" >/dev/null 2>&1; }
# Input: ";" between fields, '"' quotes; standard.csv is Windows-1252 (1), the other UTF-8 (76).
lo --infilter="CSV:59,34,1,1" --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1,,0,true' --outdir $out standard.csv
mv $out/standard.csv calc-semicolon.csv
lo --infilter="CSV:59,34,1,1" --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true' --outdir $out standard.csv
mv $out/standard.csv calc-comma.csv
lo --infilter="CSV:59,34,1,1" --convert-to xlsx --outdir $out standard.csv
lo --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1,,0,true' --outdir $out/csv $out/standard.xlsx
mv $out/csv/standard.csv calc-via-xlsx.csv
lo --infilter="CSV:59,34,76,1" --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1,,0,true' --outdir $out two-line-cells.csv
mv $out/two-line-cells.csv calc-two-line-cells.csv
rm -rf "$profile" "$out"
