#!/bin/sh
# Regenerates the program's pictures (ImageMagick and the Noto CJK fonts).
# Run from anywhere; the pictures are written beside this script.
set -eu
cd "$(dirname "$0")"

font=Noto-Sans-CJK-SC
bold=Noto-Sans-CJK-SC-Bold

# picture <file> <width> <height> <top colour> <bottom colour> <title> <body>
picture() {
    file=$1 width=$2 height=$3 top=$4 bottom=$5 title=$6 body=$7
    title_size=$((height / 9))
    body_size=$((height / 17))
    convert -size "${width}x${height}" "gradient:${top}-${bottom}" \
        -fill white -stroke none \
        -font "$bold" -pointsize "$title_size" -gravity north \
        -annotate "+0+$((height / 10))" "$title" \
        -font "$font" -pointsize "$body_size" -interline-spacing "$((body_size / 2))" \
        -gravity center -annotate "+0+$((height / 9))" "$body" \
        -depth 8 -quality 92 -strip "$file"
}

picture donation.png 700 369 '#c0392b' '#7b1e16' '感谢您使用基金打分器！' \
'本程序免费、开源，无需任何付费。
您的使用、反馈与改进建议，就是最好的支持。
软件不构成投资建议，祝您投资顺利！'

picture contact.jpg 430 430 '#1f6fb2' '#0d3b66' '联系与反馈' \
'问题与建议，
请提交到本项目的
问题跟踪（Issues）。
欢迎报告缺陷、提出改进。'

picture coupon.png 300 300 '#d35400' '#8e3200' '购物券' \
'本程序免费、开源，
不含广告，
也不发放购物券。'

picture account.png 300 300 '#16a085' '#0b5345' '公众号' \
'本程序没有公众号。
用法请看
“使用说明”页。'

picture group.png 300 300 '#6c3483' '#3b1a48' '交流' \
'本项目没有聊天群。
问题与建议请提交到
项目的问题跟踪（Issues）。'
