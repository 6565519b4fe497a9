#include "template_engine.h"

using namespace Qt::StringLiterals;

struct TextTemplate::Node {
    enum class Kind { Text, Variable, RawVariable, Section, InvertedSection };

    Kind kind = Kind::Text;
    /// The text of a text node, else the tag's name.
    QString name;
    std::vector<Node> children;
    /// The section's raw inner text, handed to lambdas.
    QString inner;
};

namespace
{
using Node = TextTemplate::Node;

int lineAt(const QString &source, qsizetype position)
{
    return static_cast<int>(QStringView(source).left(position).count(u'\n')) + 1;
}

bool isIndex(const QString &part)
{
    return !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

const TemplateValue *resolve(const std::vector<const TemplateValue *> &stack, const QString &name)
{
    if (name == "."_L1) {
        return stack.empty() ? nullptr : stack.back();
    }
    const QStringList parts = name.split(u'.');
    const TemplateValue *value = nullptr;
    for (auto frame = stack.rbegin(); frame != stack.rend() && !value; ++frame) {
        if (const TemplateMap *map = (*frame)->map()) {
            value = findEntry(*map, parts.first());
        }
    }
    for (qsizetype i = 1; i < parts.size() && value; ++i) {
        if (const TemplateMap *map = value->map()) {
            value = findEntry(*map, parts[i]);
        } else if (const TemplateList *list = value->list(); list && isIndex(parts[i])) {
            bool ok = false;
            const qulonglong index = parts[i].toULongLong(&ok);
            value = ok && index < list->size() ? &(*list)[index] : nullptr;
        } else {
            value = nullptr;
        }
    }
    return value;
}

std::vector<Node> parse(const QString &source)
{
    struct Open {
        Node node;
        qsizetype innerStart;
        qsizetype tagStart;
    };
    std::vector<Node> top;
    std::vector<Open> open;
    auto current = [&]() -> std::vector<Node> & { return open.empty() ? top : open.back().node.children; };
    auto fail = [&](const QString &what, qsizetype at) {
        throw TemplateError(what + " at line "_L1 + QString::number(lineAt(source, at)));
    };

    qsizetype position = 0;
    while (position < source.size()) {
        const qsizetype tagStart = source.indexOf("{{"_L1, position);
        if (tagStart < 0) {
            current().push_back({Node::Kind::Text, source.mid(position), {}, {}});
            break;
        }
        if (tagStart > position) {
            current().push_back({Node::Kind::Text, source.mid(position, tagStart - position), {}, {}});
        }
        const bool triple = source.mid(tagStart, 3) == "{{{"_L1;
        const auto closing = triple ? "}}}"_L1 : "}}"_L1;
        const qsizetype contentStart = tagStart + (triple ? 3 : 2);
        const qsizetype tagEnd = source.indexOf(closing, contentStart);
        if (tagEnd < 0) {
            fail(u"Unclosed tag"_s, tagStart);
        }
        position = tagEnd + closing.size();
        QString content = source.mid(contentStart, tagEnd - contentStart).trimmed();
        QChar sigil = triple ? u'{' : (content.isEmpty() ? QChar() : content.front());
        if (!triple && QStringView(u"&#^/!>=").contains(sigil)) {
            content = content.mid(1).trimmed();
        } else if (!triple) {
            sigil = QChar();
        }
        if (sigil == u'!') {
            continue;
        }
        if (sigil == u'=') {
            fail(u"Changing the delimiters is not supported"_s, tagStart);
        }
        if (content.isEmpty()) {
            fail(u"Empty tag"_s, tagStart);
        }
        switch (sigil.unicode()) {
        case u'>':
            break; // partials render nothing
        case u'{':
        case u'&':
            current().push_back({Node::Kind::RawVariable, content, {}, {}});
            break;
        case u'#':
        case u'^':
            open.push_back({{sigil == u'#' ? Node::Kind::Section : Node::Kind::InvertedSection, content, {}, {}},
                            position, tagStart});
            break;
        case u'/': {
            if (open.empty()) {
                fail("Closing tag \""_L1 + content + "\" without an open section"_L1, tagStart);
            }
            if (open.back().node.name != content) {
                fail("Closing tag \""_L1 + content + "\" does not match the open section \""_L1 + open.back().node.name
                         + u'"',
                     tagStart);
            }
            Open closed = std::move(open.back());
            open.pop_back();
            closed.node.inner = source.mid(closed.innerStart, tagStart - closed.innerStart);
            current().push_back(std::move(closed.node));
            break;
        }
        default:
            current().push_back({Node::Kind::Variable, content, {}, {}});
        }
    }
    if (!open.empty()) {
        fail("Unclosed section \""_L1 + open.back().node.name + u'"', open.back().tagStart);
    }
    return top;
}
} // namespace

/**
 * @class TemplateRenderer
 * One rendering pass: the stack of context values (innermost last) and the output.
 */
class TemplateRenderer
{
public:
    explicit TemplateRenderer(std::vector<const TemplateValue *> &stack)
        : m_stack(stack)
    {
    }

    void render(const std::vector<Node> &nodes, QString &out)
    {
        for (const Node &node : nodes) {
            renderNode(node, out);
        }
    }

private:
    QString callLambda(const TemplateLambda &lambda, const QString &source)
    {
        TemplateLambdaContext context(source, m_stack);
        return lambda(context);
    }

    void renderInner(const Node &node, const TemplateValue &innermost, QString &out)
    {
        m_stack.push_back(&innermost);
        render(node.children, out);
        m_stack.pop_back();
    }

    void renderNode(const Node &node, QString &out)
    {
        switch (node.kind) {
        case Node::Kind::Text:
            out += node.name;
            return;
        case Node::Kind::Variable:
        case Node::Kind::RawVariable: {
            const TemplateValue *value = resolve(m_stack, node.name);
            if (!value) {
                return;
            }
            const QString text = value->lambda() ? callLambda(*value->lambda(), {}) : valueText(*value);
            out += node.kind == Node::Kind::Variable ? escapeHtml(text) : text;
            return;
        }
        case Node::Kind::InvertedSection: {
            const TemplateValue *value = resolve(m_stack, node.name);
            const bool empty = !value || value->isNone() || (value->boolean() && !*value->boolean())
                               || (value->list() && value->list()->empty());
            if (empty) {
                render(node.children, out);
            }
            return;
        }
        case Node::Kind::Section:
            renderSection(node, out);
            return;
        }
    }

    void renderSection(const Node &node, QString &out)
    {
        const TemplateValue *value = resolve(m_stack, node.name);
        if (!value || value->isNone()) {
            return;
        }
        if (const bool *flag = value->boolean()) {
            if (*flag) {
                render(node.children, out);
            }
        } else if (const TemplateList *list = value->list()) {
            for (const TemplateValue &element : *list) {
                renderInner(node, element, out);
            }
        } else if (const TemplateLambda *lambda = value->lambda()) {
            out += callLambda(*lambda, node.inner);
        } else {
            renderInner(node, *value, out);
        }
    }

    std::vector<const TemplateValue *> &m_stack;
};

const TemplateValue *TemplateLambdaContext::lookup(const QString &name) const
{
    return resolve(m_stack, name);
}

QString TemplateLambdaContext::render(const QString &text, TemplateMap extra)
{
    const std::vector<Node> nodes = parse(text);
    const TemplateValue innermost(std::move(extra));
    m_stack.push_back(&innermost);
    QString out;
    try {
        TemplateRenderer(m_stack).render(nodes, out);
    } catch (...) {
        m_stack.pop_back();
        throw;
    }
    m_stack.pop_back();
    return out;
}

TextTemplate::TextTemplate(QString source)
    : m_source(std::move(source))
    , m_nodes(parse(m_source))
{
}

TextTemplate::~TextTemplate() = default;
TextTemplate::TextTemplate(TextTemplate &&) noexcept = default;
TextTemplate &TextTemplate::operator=(TextTemplate &&) noexcept = default;

QString TextTemplate::render(const TemplateMap &data) const
{
    const TemplateValue root(data);
    std::vector<const TemplateValue *> stack{&root};
    QString out;
    TemplateRenderer(stack).render(m_nodes, out);
    return out;
}

QString escapeHtml(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': escaped += "&amp;"_L1; break;
        case u'<': escaped += "&lt;"_L1; break;
        case u'>': escaped += "&gt;"_L1; break;
        case u'"': escaped += "&quot;"_L1; break;
        case u'\'': escaped += "&#x27;"_L1; break;
        case u'/': escaped += "&#x2F;"_L1; break;
        default: escaped += c;
        }
    }
    return escaped;
}
