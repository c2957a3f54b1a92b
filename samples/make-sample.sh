#!/usr/bin/env bash
# Makes sample.pdf, the small two-page document that scripts/demo converts:
# a hand-written source that qpdf rewrites with a correct cross-reference
# table. Run from anywhere; the output is committed beside this script.
set -euo pipefail
cd "$(dirname "$0")"
tmp="$(mktemp)"
trap 'rm -f "$tmp"' EXIT

cat > "$tmp" <<'PDF'
%PDF-1.4
1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj
2 0 obj << /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >> endobj
3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R
           /Resources << /Font << /F1 7 0 R >> >> >> endobj
4 0 obj << /Length 0 >> stream
BT /F1 24 Tf 72 760 Td (A small sample) Tj ET
BT /F1 12 Tf 72 720 Td (This is the first page of the sample that scripts/demo converts.) Tj ET
0 0 1 RG 2 w 72 700 m 523 700 l S
endstream endobj
5 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /Contents 6 0 R
           /Resources << /Font << /F1 7 0 R >> >> >> endobj
6 0 obj << /Length 0 >> stream
BT /F1 12 Tf 72 520 Td (A second page, in landscape.) Tj ET
0.9 0.9 0.9 rg 72 300 300 150 re f
endstream endobj
7 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> endobj
trailer << /Root 1 0 R /Size 8 >>
%%EOF
PDF
# The source has no cross-reference table and no stream lengths: qpdf warns
# while it rebuilds them (exit status 3).
qpdf --static-id "$tmp" sample.pdf 2>/dev/null || [ $? -eq 3 ]
