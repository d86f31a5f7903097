#include "output/sql/AccessSql.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "platform/text/CodePage.h"

namespace output::sql {

namespace {

char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isNameStart(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
}
bool isNamePart(char16_t c) { return isNameStart(c) || isDigit(c); }

[[noreturn]] void fail(const std::string& what) { throw AccessSqlError(what); }

std::string utf8(std::u16string_view text) {
    std::string out;
    platform::wideToUtf8(text, out);
    return out;
}

struct Token {
    enum class Kind { Word, Name, Number, String, Date, Symbol, End };
    Kind kind = Kind::End;
    std::u16string text;  // the word, the bracketed name, the number, the string's characters, the date's text, the symbol
};

std::vector<Token> tokenize(std::u16string_view s) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < s.size()) {
        const char16_t c = s[i];
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            ++i;
            continue;
        }
        Token t;
        if (c == u'[') {
            const std::size_t end = s.find(u']', i + 1);
            if (end == std::u16string_view::npos) fail("a bracketed name without its ']'");
            t.kind = Token::Kind::Name;
            t.text = s.substr(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == u'"' || c == u'\'') {
            t.kind = Token::Kind::String;
            std::size_t j = i + 1;
            for (;;) {
                if (j >= s.size()) fail("a text without its closing quote");
                if (s[j] == c) {
                    if (j + 1 < s.size() && s[j + 1] == c) {
                        t.text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                t.text += s[j++];
            }
            i = j + 1;
        } else if (c == u'#') {
            const std::size_t end = s.find(u'#', i + 1);
            if (end == std::u16string_view::npos) fail("a date without its closing '#'");
            t.kind = Token::Kind::Date;
            t.text = s.substr(i + 1, end - i - 1);
            i = end + 1;
        } else if (isDigit(c) || (c == u'.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
            t.kind = Token::Kind::Number;
            std::size_t j = i;
            while (j < s.size() && isDigit(s[j])) ++j;
            if (j < s.size() && s[j] == u'.') {
                ++j;
                while (j < s.size() && isDigit(s[j])) ++j;
            }
            if (j < s.size() && (s[j] == u'e' || s[j] == u'E')) {
                std::size_t k = j + 1;
                if (k < s.size() && (s[k] == u'+' || s[k] == u'-')) ++k;
                if (k < s.size() && isDigit(s[k])) {
                    j = k;
                    while (j < s.size() && isDigit(s[j])) ++j;
                }
            }
            if (j < s.size() && isNameStart(s[j])) fail("a number followed by letters: " + utf8(s.substr(i, j - i + 1)));
            t.text = s.substr(i, j - i);
            i = j;
        } else if (isNameStart(c)) {
            t.kind = Token::Kind::Word;
            std::size_t j = i;
            while (j < s.size() && isNamePart(s[j])) ++j;
            t.text = s.substr(i, j - i);
            i = j;
        } else {
            t.kind = Token::Kind::Symbol;
            static constexpr std::array<std::u16string_view, 3> kTwo{u"<=", u">=", u"<>"};
            bool two = false;
            for (const auto op : kTwo)
                if (s.substr(i, 2) == op) two = true;
            if (!two && std::u16string_view(u"=<>+-*/\\^&(),.;!?").find(c) == std::u16string_view::npos)
                fail("a character Access's SQL has no use for: " + utf8(s.substr(i, 1)));
            t.text = s.substr(i, two ? 2 : 1);
            i += two ? 2 : 1;
        }
        tokens.push_back(std::move(t));
    }
    tokens.push_back(Token{});
    return tokens;
}

// Reads the date of a #...# literal: m/d/y, y-m-d or m-d-y (a two-digit
// year as Access takes it: 00-29 in 2000-2029, 30-99 in 1930-1999), and a
// time h:mm[:ss] [AM|PM], or a time alone.
DateLiteral readDate(std::u16string_view text) {
    DateLiteral d;
    std::size_t i = 0;
    const auto skipSpaces = [&] {
        while (i < text.size() && text[i] == u' ') ++i;
    };
    const auto number = [&](int maxDigits) {
        int value = 0, digits = 0;
        while (i < text.size() && isDigit(text[i]) && digits < maxDigits) {
            value = value * 10 + (text[i] - u'0');
            ++i;
            ++digits;
        }
        if (digits == 0) fail("a date Access would not read: #" + utf8(text) + "#");
        return std::pair{value, digits};
    };
    skipSpaces();
    // A date part, if the first number is followed by '/' or '-'.
    std::size_t probe = i;
    while (probe < text.size() && isDigit(text[probe])) ++probe;
    const bool hasDate = probe < text.size() && (text[probe] == u'/' || text[probe] == u'-');
    if (hasDate) {
        const char16_t sep = text[probe];
        const auto [a, aDigits] = number(4);
        if (i >= text.size() || text[i] != sep) fail("a date Access would not read: #" + utf8(text) + "#");
        ++i;
        const auto [b, bDigits] = number(2);
        if (i >= text.size() || text[i] != sep) fail("a date Access would not read: #" + utf8(text) + "#");
        ++i;
        auto [c, cDigits] = number(4);
        (void)bDigits;
        int year, month, day;
        if (aDigits > 2) {
            year = a, month = b, day = c;
            if (cDigits > 2) fail("a date Access would not read: #" + utf8(text) + "#");
        } else {
            month = a, day = b, year = c;
            if (cDigits <= 2) year += year < 30 ? 2000 : 1900;
            else if (cDigits != 4) fail("a date Access would not read: #" + utf8(text) + "#");
        }
        static constexpr std::array<int, 12> kDays{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
            (month == 2 && day == 29 && !leap))
            fail("a date that is no day of the calendar: #" + utf8(text) + "#");
        d.year = year, d.month = month, d.day = day;
        skipSpaces();
    }
    if (i < text.size()) {
        const auto [h, hDigits] = number(2);
        (void)hDigits;
        if (i >= text.size() || text[i] != u':') fail("a time Access would not read: #" + utf8(text) + "#");
        ++i;
        const auto [m, mDigits] = number(2);
        int sec = 0;
        if (mDigits != 2) fail("a time Access would not read: #" + utf8(text) + "#");
        if (i < text.size() && text[i] == u':') {
            ++i;
            const auto [sv, sDigits] = number(2);
            if (sDigits != 2) fail("a time Access would not read: #" + utf8(text) + "#");
            sec = sv;
        }
        skipSpaces();
        int hour = h;
        if (i < text.size()) {
            std::u16string rest;
            for (; i < text.size(); ++i) rest += asciiLower(text[i]);
            if ((rest != u"am" && rest != u"pm") || hour < 1 || hour > 12)
                fail("a time Access would not read: #" + utf8(text) + "#");
            if (rest == u"am" && hour == 12) hour = 0;
            if (rest == u"pm" && hour != 12) hour += 12;
        }
        if (hour > 23 || m > 59 || sec > 59) fail("a time that is no time of the day: #" + utf8(text) + "#");
        d.hour = hour, d.minute = m, d.second = sec;
    } else if (!hasDate) {
        fail("an empty date: ##");
    }
    return d;
}

ExprPtr make(Expr::Kind kind) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    return e;
}

// The node with its depth, refused when its tree is too deep.
ExprPtr measured(ExprPtr e) {
    int depth = 0;
    for (const auto& a : e->args) depth = std::max(depth, a->depth);
    e->depth = depth + 1;
    if (e->depth > kMaxDepth) fail("an expression nested too deeply");
    return e;
}

ExprPtr binary(std::u16string op, ExprPtr a, ExprPtr b) {
    auto e = make(Expr::Kind::Binary);
    e->op = std::move(op);
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return measured(std::move(e));
}

class Parser {
public:
    Parser(std::u16string_view text, bool columnRule) : tokens_(tokenize(text)), columnRule_(columnRule) {}

    Statement statement() {
        Statement st;
        const Token& first = peek();
        if (first.kind == Token::Kind::Word) {
            static const std::vector<std::pair<std::u16string_view, Statement::Kind>> kOthers{
                {u"parameters", Statement::Kind::Parameters}, {u"transform", Statement::Kind::Transform},
                {u"insert", Statement::Kind::Insert},         {u"update", Statement::Kind::Update},
                {u"delete", Statement::Kind::Delete},         {u"create", Statement::Kind::DataDefinition},
                {u"alter", Statement::Kind::DataDefinition},  {u"drop", Statement::Kind::DataDefinition},
            };
            if (sameName(first.text, u"parameters")) {
                // The declarations, then the statement that takes them.
                while (peek().kind != Token::Kind::End && !isSymbol(u";")) next();
                if (!acceptSymbol(u";") || peek().kind == Token::Kind::End)
                    fail("PARAMETERS without the statement that takes them");
                Statement rest = statement();
                if (rest.kind == Statement::Kind::Select) {
                    st.kind = Statement::Kind::Parameters;
                    st.word = first.text;
                    return st;
                }
                return rest;
            }
            for (const auto& [word, kind] : kOthers)
                if (sameName(first.text, word)) {
                    st.kind = kind;
                    st.word = first.text;
                    return st;
                }
        }
        if (!isWord(u"select") && !isSymbol(u"(") && !isWord(u"table")) {
            st.kind = Statement::Kind::Other;
            st.word = first.text;
            return st;
        }
        st.parts.push_back(unionPart());
        while (acceptWord(u"union")) {
            st.unionAll.push_back(acceptWord(u"all"));
            st.parts.push_back(unionPart());
        }
        if (st.parts.size() > 1 && !st.parts.back().orderBy.empty() && !lastPartParenthesized_) {
            // The ORDER BY after a union's last part orders the whole.
            st.orderBy = std::move(st.parts.back().orderBy);
            st.parts.back().orderBy.clear();
        }
        acceptSymbol(u";");
        if (peek().kind != Token::Kind::End) fail("more after the statement's end: " + utf8(peek().text));
        return st;
    }

    ExprPtr wholeExpression() {
        acceptSymbol(u"=");  // a default written "=Date()"
        ExprPtr e = expression();
        if (peek().kind != Token::Kind::End) fail("more after the expression's end: " + utf8(peek().text));
        return e;
    }

private:
    const Token& peek(std::size_t ahead = 0) const {
        return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
    }
    Token next() {
        Token t = peek();
        if (pos_ < tokens_.size() - 1) ++pos_;
        return t;
    }
    bool isWord(std::u16string_view w, std::size_t ahead = 0) const {
        return peek(ahead).kind == Token::Kind::Word && sameName(peek(ahead).text, w);
    }
    bool isSymbol(std::u16string_view s, std::size_t ahead = 0) const {
        return peek(ahead).kind == Token::Kind::Symbol && peek(ahead).text == s;
    }
    bool acceptWord(std::u16string_view w) {
        if (!isWord(w)) return false;
        next();
        return true;
    }
    bool acceptSymbol(std::u16string_view s) {
        if (!isSymbol(s)) return false;
        next();
        return true;
    }
    void expectWord(std::u16string_view w) {
        if (!acceptWord(w)) fail("'" + utf8(w) + "' expected, not '" + utf8(peek().text) + "'");
    }
    void expectSymbol(std::u16string_view s) {
        if (!acceptSymbol(s)) fail("'" + utf8(s) + "' expected, not '" + utf8(peek().text) + "'");
    }

    bool isReserved(std::u16string_view w) const {
        static constexpr std::array<std::u16string_view, 31> kWords{
            u"select", u"from", u"where", u"group", u"by", u"having", u"order", u"union", u"all", u"as",
            u"on", u"inner", u"left", u"right", u"join", u"and", u"or", u"not", u"like", u"between",
            u"in", u"is", u"into", u"asc", u"desc", u"distinct", u"distinctrow", u"top", u"with", u"xor", u"mod"};
        for (const auto k : kWords)
            if (sameName(w, k)) return true;
        return sameName(w, u"eqv") || sameName(w, u"imp") || sameName(w, u"outer") || sameName(w, u"percent");
    }

    // A name: a bracketed one or a word that is not one of the statement's.
    std::optional<std::u16string> acceptName() {
        const Token& t = peek();
        if (t.kind == Token::Kind::Name || (t.kind == Token::Kind::Word && !isReserved(t.text))) {
            return next().text;
        }
        return std::nullopt;
    }
    std::u16string expectName(const char* what) {
        auto n = acceptName();
        if (!n) fail(std::string(what) + " expected, not '" + utf8(peek().text) + "'");
        return *n;
    }

    Select unionPart() {
        lastPartParenthesized_ = false;
        if (acceptSymbol(u"(")) {
            Select s = unionPart();
            expectSymbol(u")");
            lastPartParenthesized_ = true;
            return s;
        }
        if (acceptWord(u"table")) {  // TABLE name, as a union's part
            Select s;
            SelectItem all;
            all.expr = make(Expr::Kind::Star);
            s.items.push_back(std::move(all));
            TableRef t;
            t.name = expectName("a table's name");
            s.from.push_back(std::move(t));
            return s;
        }
        return select();
    }

    Select select() {
        const Nesting nesting(*this);
        expectWord(u"select");
        Select s;
        if (acceptWord(u"distinct")) s.predicate = Select::Predicate::Distinct;
        else if (acceptWord(u"distinctrow")) s.predicate = Select::Predicate::DistinctRow;
        else acceptWord(u"all");
        if (acceptWord(u"top")) {
            const Token n = next();
            if (n.kind != Token::Kind::Number || n.text.find_first_not_of(u"0123456789") != std::u16string::npos ||
                n.text.size() > 18)
                fail("TOP without a whole number");
            s.top = std::stoull(utf8(n.text));
            s.topPercent = acceptWord(u"percent");
        }
        do {
            SelectItem item;
            // * and T.* stand for columns only as a whole item.
            const bool qualifiedStar = (peek().kind == Token::Kind::Name || peek().kind == Token::Kind::Word) &&
                                       isSymbol(u".", 1) && isSymbol(u"*", 2);
            if (isSymbol(u"*") || qualifiedStar) {
                item.expr = make(Expr::Kind::Star);
                if (qualifiedStar) {
                    item.expr->parts.push_back(next().text);
                    next();
                }
                next();
                s.items.push_back(std::move(item));
                continue;
            }
            item.expr = expression();
            if (acceptWord(u"as")) item.alias = expectName("an alias");
            s.items.push_back(std::move(item));
        } while (acceptSymbol(u","));
        if (acceptWord(u"into")) {
            s.into = expectName("a table's name");
            if (acceptWord(u"in")) {
                next();
                s.externalSource = true;
            }
        }
        if (acceptWord(u"from")) {
            do s.from.push_back(tableRef());
            while (acceptSymbol(u","));
            if (acceptWord(u"in")) {  // FROM ... IN 'another database'
                next();
                if (peek().kind == Token::Kind::String) next();
                s.externalSource = true;
            }
        }
        if (acceptWord(u"where")) s.where = expression();
        if (isWord(u"group")) {
            next();
            expectWord(u"by");
            do s.groupBy.push_back(expression());
            while (acceptSymbol(u","));
        }
        if (acceptWord(u"having")) s.having = expression();
        if (isWord(u"order")) {
            next();
            expectWord(u"by");
            do {
                OrderItem o;
                o.expr = expression();
                if (acceptWord(u"desc")) o.descending = true;
                else acceptWord(u"asc");
                s.orderBy.push_back(std::move(o));
            } while (acceptSymbol(u","));
        }
        if (isWord(u"with")) {  // WITH OWNERACCESS OPTION: whose permissions run it
            next();
            expectWord(u"owneraccess");
            expectWord(u"option");
        }
        return s;
    }

    TableRef tableRef() {
        const Nesting nesting(*this);
        TableRef left = tablePrimary();
        for (;;) {
            TableRef::Join join;
            if (acceptWord(u"inner")) join = TableRef::Join::Inner;
            else if (acceptWord(u"left")) join = TableRef::Join::Left;
            else if (acceptWord(u"right")) join = TableRef::Join::Right;
            else break;
            if (join != TableRef::Join::Inner) acceptWord(u"outer");
            expectWord(u"join");
            TableRef right = tablePrimary();
            expectWord(u"on");
            TableRef j;
            j.kind = TableRef::Kind::Join;
            j.join = join;
            j.left = std::make_unique<TableRef>(std::move(left));
            j.right = std::make_unique<TableRef>(std::move(right));
            j.on = expression();
            j.depth = std::max(j.left->depth, j.right->depth) + 1;
            if (j.depth > kMaxDepth) fail("joins nested too deeply");
            left = std::move(j);
        }
        return left;
    }

    TableRef tablePrimary() {
        TableRef t;
        if (acceptSymbol(u"(")) {
            if (isWord(u"select")) {
                t.kind = TableRef::Kind::Subquery;
                t.subquery = std::make_shared<Select>(select());
                expectSymbol(u")");
            } else {
                t = tableRef();
                expectSymbol(u")");
                return t;
            }
        } else {
            const bool bracketed = peek().kind == Token::Kind::Name;
            t.name = expectName("a table's name");
            if (acceptSymbol(u".")) {
                // Access writes a subquery in FROM also as [SELECT ...]. AS x
                if (!bracketed || t.name.size() < 7 || !sameName(t.name.substr(0, 7), u"select "))
                    fail("a table of another owner or database: " + utf8(t.name));
                Parser inner(t.name, false);
                inner.nesting_ = nesting_;
                t.kind = TableRef::Kind::Subquery;
                t.subquery = std::make_shared<Select>(inner.select());
                if (inner.peek().kind != Token::Kind::End) fail("more after a subquery's end: " + utf8(inner.peek().text));
                t.name.clear();
            }
        }
        if (acceptWord(u"as")) t.alias = expectName("an alias");
        else if (auto alias = acceptName()) t.alias = std::move(alias);
        return t;
    }

    // Precedence, lowest first: Imp, Eqv, Xor, Or, And, Not, the
    // comparisons, &, + and -, Mod, \, * and /, unary - and +, ^.
    ExprPtr expression() {
        const Nesting nesting(*this);
        return logical(0);
    }

    ExprPtr logical(int level) {
        static constexpr std::array<std::u16string_view, 5> kOps{u"Imp", u"Eqv", u"Xor", u"Or", u"And"};
        if (level == static_cast<int>(kOps.size())) return negation();
        ExprPtr left = logical(level + 1);
        while (isWord(kOps[level])) {
            next();
            left = binary(std::u16string(kOps[level]), std::move(left), logical(level + 1));
        }
        return left;
    }

    ExprPtr negation() {
        if (acceptWord(u"not")) {
            auto e = make(Expr::Kind::Unary);
            e->op = u"Not";
            const Nesting nesting(*this);
            e->args.push_back(negation());
            return measured(std::move(e));
        }
        return comparison();
    }

    bool atComparison() const {
        static constexpr std::array<std::u16string_view, 6> kOps{u"=", u"<>", u"<", u">", u"<=", u">="};
        for (const auto op : kOps)
            if (isSymbol(op)) return true;
        return isWord(u"like") || isWord(u"between") || isWord(u"in") || isWord(u"is") ||
               (isWord(u"not") && (isWord(u"like", 1) || isWord(u"between", 1) || isWord(u"in", 1)));
    }

    ExprPtr comparison() {
        ExprPtr left;
        if (columnRule_ && atComparison()) left = make(Expr::Kind::Implicit);
        else left = concatenation();
        for (;;) {
            static constexpr std::array<std::u16string_view, 6> kOps{u"=", u"<>", u"<=", u">=", u"<", u">"};
            bool matched = false;
            for (const auto op : kOps)
                if (isSymbol(op)) {
                    next();
                    left = binary(std::u16string(op), std::move(left), concatenation());
                    matched = true;
                    break;
                }
            if (matched) continue;
            const bool negated = isWord(u"not") && (isWord(u"like", 1) || isWord(u"between", 1) || isWord(u"in", 1));
            if (negated) next();
            if (acceptWord(u"like")) {
                auto e = make(Expr::Kind::Like);
                e->negated = negated;
                e->args.push_back(std::move(left));
                e->args.push_back(concatenation());
                left = measured(std::move(e));
            } else if (acceptWord(u"between")) {
                auto e = make(Expr::Kind::Between);
                e->negated = negated;
                e->args.push_back(std::move(left));
                e->args.push_back(concatenation());
                expectWord(u"and");
                e->args.push_back(concatenation());
                left = measured(std::move(e));
            } else if (acceptWord(u"in")) {
                auto e = make(Expr::Kind::In);
                e->negated = negated;
                e->args.push_back(std::move(left));
                expectSymbol(u"(");
                if (isWord(u"select")) {
                    e->subquery = std::make_shared<Select>(select());
                } else {
                    do e->args.push_back(expression());
                    while (acceptSymbol(u","));
                }
                expectSymbol(u")");
                left = measured(std::move(e));
            } else if (acceptWord(u"is")) {
                auto e = make(Expr::Kind::IsNull);
                e->negated = acceptWord(u"not");
                expectWord(u"null");
                e->args.push_back(std::move(left));
                left = measured(std::move(e));
            } else {
                break;
            }
        }
        return left;
    }

    ExprPtr leftAssociative(ExprPtr (Parser::*operand)(), std::initializer_list<std::u16string_view> ops) {
        ExprPtr left = (this->*operand)();
        for (;;) {
            bool matched = false;
            for (const auto op : ops) {
                const bool word = op == u"Mod";
                if (word ? isWord(op) : isSymbol(op)) {
                    next();
                    left = binary(std::u16string(op), std::move(left), (this->*operand)());
                    matched = true;
                    break;
                }
            }
            if (!matched) return left;
        }
    }
    ExprPtr concatenation() { return leftAssociative(&Parser::additive, {u"&"}); }
    ExprPtr additive() { return leftAssociative(&Parser::modulo, {u"+", u"-"}); }
    ExprPtr modulo() { return leftAssociative(&Parser::integerDivision, {u"Mod"}); }
    ExprPtr integerDivision() { return leftAssociative(&Parser::multiplicative, {u"\\"}); }
    ExprPtr multiplicative() { return leftAssociative(&Parser::unary, {u"*", u"/"}); }

    ExprPtr unary() {
        if (isSymbol(u"-") || isSymbol(u"+")) {
            auto e = make(Expr::Kind::Unary);
            e->op = next().text;
            const Nesting nesting(*this);
            e->args.push_back(unary());
            return measured(std::move(e));
        }
        return power();
    }

    ExprPtr power() {
        ExprPtr left = primary();
        while (acceptSymbol(u"^")) left = binary(u"^", std::move(left), primary());
        return left;
    }

    ExprPtr primary() {
        const Token t = peek();
        switch (t.kind) {
            case Token::Kind::Number: {
                next();
                auto e = make(Expr::Kind::Number);
                e->text = t.text;
                return e;
            }
            case Token::Kind::String: {
                next();
                auto e = make(Expr::Kind::String);
                e->text = t.text;
                return e;
            }
            case Token::Kind::Date: {
                next();
                auto e = make(Expr::Kind::Date);
                e->date = readDate(t.text);
                return e;
            }
            case Token::Kind::Symbol:
                if (t.text == u"(") {
                    next();
                    ExprPtr e;
                    if (isWord(u"select")) {
                        e = make(Expr::Kind::Subquery);
                        e->subquery = std::make_shared<Select>(select());
                    } else {
                        e = expression();
                        e->parenthesized = true;
                    }
                    expectSymbol(u")");
                    return e;
                }
                fail("'" + utf8(t.text) + "' where a value should be");
            case Token::Kind::End: fail("the text ends where a value should be");
            case Token::Kind::Word:
            case Token::Kind::Name: break;
        }
        if (t.kind == Token::Kind::Word) {
            for (const auto& [word, value] : {std::pair{u"true", true}, {u"yes", true}, {u"on", true},
                                             {u"false", false}, {u"no", false}, {u"off", false}}) {
                if (isWord(word) && !isSymbol(u"(", 1)) {
                    next();
                    auto e = make(Expr::Kind::Boolean);
                    e->boolean = value;
                    return e;
                }
            }
            if (isWord(u"null")) {
                next();
                return make(Expr::Kind::Null);
            }
            if (isWord(u"exists")) {
                next();
                expectSymbol(u"(");
                auto e = make(Expr::Kind::Exists);
                e->subquery = std::make_shared<Select>(select());
                expectSymbol(u")");
                return e;
            }
            const bool call = isSymbol(u"(", 1);
            // Left( and Right( are the functions; LEFT and RIGHT alone join.
            if (isReserved(t.text) && !(call && (sameName(t.text, u"left") || sameName(t.text, u"right"))))
                fail("'" + utf8(t.text) + "' where a value should be");
            if (call) {
                next();
                next();
                auto e = make(Expr::Kind::Function);
                e->text = t.text;
                if (acceptSymbol(u"*")) {
                    e->star = true;
                } else if (!isSymbol(u")")) {
                    if (acceptWord(u"distinct")) fail("DISTINCT inside " + utf8(t.text) + "()");
                    do e->args.push_back(expression());
                    while (acceptSymbol(u","));
                }
                expectSymbol(u")");
                return measured(std::move(e));
            }
        }
        // A name, qualified by its table's: a.b, a.*, [a b].[c]
        auto e = make(Expr::Kind::Name);
        e->parts.push_back(next().text);
        while (isSymbol(u".") || isSymbol(u"!")) {
            if (isSymbol(u"!")) fail("a reference to a form or a report (!): " + utf8(e->parts.front()));
            next();
            if (isSymbol(u"*")) fail("* where a value should be");
            const Token part = next();
            if (part.kind != Token::Kind::Name && part.kind != Token::Kind::Word)
                fail("a name expected after '.', not '" + utf8(part.text) + "'");
            e->parts.push_back(part.text);
        }
        if (e->parts.size() > 2) fail("a name of more than two parts");
        return e;
    }

    // The parser's own recursion, bounded as the trees are.
    struct Nesting {
        explicit Nesting(Parser& p) : parser(p) {
            if (++parser.nesting_ > kMaxDepth) fail("a text nested too deeply");
        }
        ~Nesting() { --parser.nesting_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        Parser& parser;
    };

    std::vector<Token> tokens_;
    int nesting_ = 0;
    std::size_t pos_ = 0;
    bool columnRule_ = false;
    bool lastPartParenthesized_ = false;
};

bool isCondition(const Expr& e) {
    switch (e.kind) {
        case Expr::Kind::Like:
        case Expr::Kind::Between:
        case Expr::Kind::In:
        case Expr::Kind::IsNull:
        case Expr::Kind::Exists: return true;
        case Expr::Kind::Unary: return e.op == u"Not";
        case Expr::Kind::Binary:
            return e.op == u"=" || e.op == u"<>" || e.op == u"<" || e.op == u">" || e.op == u"<=" || e.op == u">=" ||
                   e.op == u"And" || e.op == u"Or" || e.op == u"Xor" || e.op == u"Eqv" || e.op == u"Imp";
        default: return false;
    }
}

// In a column's rule, a value where a condition should be ("a" Or "b")
// is the column's equality with it.
void completeColumnRule(ExprPtr& e) {
    if (e->kind == Expr::Kind::Binary && (e->op == u"And" || e->op == u"Or" || e->op == u"Xor")) {
        completeColumnRule(e->args[0]);
        completeColumnRule(e->args[1]);
        return;
    }
    if (e->kind == Expr::Kind::Unary && e->op == u"Not") {
        completeColumnRule(e->args[0]);
        return;
    }
    if (!isCondition(*e)) e = binary(u"=", make(Expr::Kind::Implicit), std::move(e));
}

}  // namespace

bool sameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

Statement readStatement(std::u16string_view text) { return Parser(text, false).statement(); }

ExprPtr readExpression(std::u16string_view text, bool columnRule) {
    ExprPtr e = Parser(text, columnRule).wholeExpression();
    if (columnRule) completeColumnRule(e);
    return e;
}

}  // namespace output::sql
