#include "Pages.h"

namespace gameserver {

namespace {

// The bodies of the pages. Written as polyglot markup (void elements closed), so that an XML
// parser reads the pages too.
constexpr std::string_view kSupport = R"(<h1>サポート</h1>
<p>ゲームに関するご質問、不具合のご報告は、下記のメールアドレスまでお寄せください。</p>
<p><a href="mailto:support@example.jp">support@example.jp</a></p>
<p>お問い合わせの際は、次の内容をお書き添えください。</p>
<ul>
<li>お使いの端末の機種名とOSのバージョン</li>
<li>ゲームのバージョン</li>
<li>不具合が起きたときの操作と画面の様子</li>
</ul>
<p>受付時間は平日10時から18時までです。ご返信までに数日いただく場合があります。</p>
)";

constexpr std::string_view kRule = R"(<h1>利用規約</h1>
<p>この規約は、本アプリをご利用いただく際の条件を定めるものです。本アプリをご利用になった時点で、この規約に同意したものとみなします。</p>
<h2>第1条（データの取り扱い）</h2>
<p>本アプリは、初回起動時に端末ごとの識別子、アプリのバージョン、OSの種類と言語設定をサーバーに送信します。これらはプレイヤー登録とサービスの運営のためにのみ使用します。</p>
<h2>第2条（禁止事項）</h2>
<ul>
<li>本アプリやサーバーの改変、解析、不正な操作</li>
<li>他のお客様やサービスの運営を妨げる行為</li>
<li>法令や公序良俗に反する行為</li>
</ul>
<h2>第3条（サービスの変更と停止）</h2>
<p>保守や障害への対応のため、事前の告知なくサービスの全部または一部を一時停止することがあります。</p>
<h2>第4条（免責）</h2>
<p>本アプリのご利用により生じた損害について、故意または重大な過失による場合を除き、責任を負いません。</p>
<h2>第5条（規約の変更）</h2>
<p>この規約は必要に応じて変更することがあります。変更後の規約は、このページに掲載した時点から効力を生じます。</p>
)";

constexpr std::string_view kCredit = R"(<h1>クレジット</h1>
<h2>制作</h2>
<p>企画・開発・運営：開発チーム</p>
<h2>使用しているソフトウェア</h2>
<ul>
<li>SQLite（パブリックドメイン）</li>
<li>SQLiteCpp（MITライセンス）</li>
<li>libcurl（curlライセンス）</li>
<li>TinyXML-2（zlibライセンス）</li>
</ul>
<p>遊んでくださった皆さまに、心より感謝いたします。</p>
)";

std::string page(std::string_view title, std::string_view body) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\" />\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />\n<title>";
    html += title;
    html += "</title>\n</head>\n<body>\n";
    html += body;
    html += "</body>\n</html>\n";
    return html;
}

}  // namespace

const std::vector<Page>& pages() {
    static const std::vector<Page> all = {
        {"/support.html", page("サポート", kSupport)},
        {"/rule.html", page("利用規約", kRule)},
        {"/credit.html", page("クレジット", kCredit)},
    };
    return all;
}

}  // namespace gameserver
