#include "template_engine.h"

using namespace Qt::StringLiterals;

struct TextTemplate::Node {
    enum class Kind { Text, Variable, RawVariable, Section, InvertedSection };

    Kind kind = Kind::Text;
    /// The text of a text node, else the tag's name.
    QString name;
    std::vector<Node> children;
    /// Where the section's raw inner text lies in the parsed text: lambdas get it only when called,
    /// so that nested sections do not each hold a copy of everything inside them.
    qsizetype innerBegin = 0;
    qsizetype innerEnd = 0;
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

std::vector<Node> parse(const QString &source, int maxDepth)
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
            current().push_back({Node::Kind::Text, source.mid(position), {}, 0, 0});
            break;
        }
        if (tagStart > position) {
            current().push_back({Node::Kind::Text, source.mid(position, tagStart - position), {}, 0, 0});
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
            current().push_back({Node::Kind::RawVariable, content, {}, 0, 0});
            break;
        case u'#':
        case u'^':
            if (std::ssize(open) >= maxDepth) {
                throw TemplateLimitError("Sections are nested more than "_L1 + QString::number(maxDepth)
                                         + " levels deep at line "_L1 + QString::number(lineAt(source, tagStart)));
            }
            open.push_back({{sigil == u'#' ? Node::Kind::Section : Node::Kind::InvertedSection, content, {}, 0, 0},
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
            closed.node.innerBegin = closed.innerStart;
            closed.node.innerEnd = tagStart;
            current().push_back(std::move(closed.node));
            break;
        }
        default:
            current().push_back({Node::Kind::Variable, content, {}, 0, 0});
        }
    }
    if (!open.empty()) {
        fail("Unclosed section \""_L1 + open.back().node.name + u'"', open.back().tagStart);
    }
    return top;
}
} // namespace

/**
 * @class TemplateRenderState
 * What one rendering shares with the renderings of its lambda sections: the stack of context values
 * (innermost last) and the limits with what has been used of them.
 */
class TemplateRenderState
{
public:
    TemplateRenderState(const TemplateLimits &limits, const TemplateValue &root)
        : limits(limits)
        , stack{&root}
    {
    }

    void spend(qsizetype steps)
    {
        work += steps;
        if (work > limits.work) {
            throw TemplateLimitError("The template takes more than "_L1 + QString::number(limits.work)
                                     + " steps to render"_L1);
        }
    }

    void write(QString &out, const QString &text)
    {
        written += text.size();
        if (written > limits.output) {
            throw TemplateLimitError("The template writes more than "_L1 + QString::number(limits.output)
                                     + " characters"_L1);
        }
        out += text;
    }

    /// One more level of nesting for as long as it lives.
    class Level
    {
    public:
        explicit Level(TemplateRenderState &state)
            : m_state(state)
        {
            if (++m_state.depth > m_state.limits.depth) {
                --m_state.depth;
                throw TemplateLimitError("Sections are nested more than "_L1 + QString::number(m_state.limits.depth)
                                         + " levels deep"_L1);
            }
        }
        ~Level() { --m_state.depth; }
        Level(const Level &) = delete;
        Level &operator=(const Level &) = delete;

    private:
        TemplateRenderState &m_state;
    };

    const TemplateLimits limits;
    std::vector<const TemplateValue *> stack;
    int depth = 0;
    qsizetype written = 0;
    qsizetype work = 0;
};

/**
 * @class TemplateRenderer
 * One rendering pass over nodes parsed from `source`.
 */
class TemplateRenderer
{
public:
    TemplateRenderer(TemplateRenderState &state, const QString &source)
        : m_state(state)
        , m_source(source)
    {
    }

    void render(const std::vector<Node> &nodes, QString &out)
    {
        for (const Node &node : nodes) {
            m_state.spend(1);
            renderNode(node, out);
        }
    }

private:
    QString callLambda(const TemplateLambda &lambda, QString source)
    {
        m_state.spend(source.size());
        TemplateLambdaContext context(std::move(source), m_state);
        return lambda(context);
    }

    QString innerText(const Node &node) const { return m_source.mid(node.innerBegin, node.innerEnd - node.innerBegin); }

    void renderInner(const Node &node, const TemplateValue &innermost, QString &out)
    {
        m_state.stack.push_back(&innermost);
        try {
            render(node.children, out);
        } catch (...) {
            m_state.stack.pop_back();
            throw;
        }
        m_state.stack.pop_back();
    }

    void renderNode(const Node &node, QString &out)
    {
        switch (node.kind) {
        case Node::Kind::Text:
            m_state.write(out, node.name);
            return;
        case Node::Kind::Variable:
        case Node::Kind::RawVariable: {
            const TemplateValue *value = resolve(m_state.stack, node.name);
            if (!value) {
                return;
            }
            const QString text = value->lambda() ? callLambda(*value->lambda(), {}) : valueText(*value);
            m_state.write(out, node.kind == Node::Kind::Variable ? escapeHtml(text) : text);
            return;
        }
        case Node::Kind::InvertedSection: {
            const TemplateValue *value = resolve(m_state.stack, node.name);
            const bool empty = !value || value->isNone() || (value->boolean() && !*value->boolean())
                               || (value->list() && value->list()->empty());
            if (empty) {
                const TemplateRenderState::Level level(m_state);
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
        const TemplateValue *value = resolve(m_state.stack, node.name);
        if (!value || value->isNone()) {
            return;
        }
        const TemplateRenderState::Level level(m_state);
        if (const bool *flag = value->boolean()) {
            if (*flag) {
                render(node.children, out);
            }
        } else if (const TemplateList *list = value->list()) {
            for (const TemplateValue &element : *list) {
                m_state.spend(1);
                renderInner(node, element, out);
            }
        } else if (const TemplateLambda *lambda = value->lambda()) {
            m_state.write(out, callLambda(*lambda, innerText(node)));
        } else {
            renderInner(node, *value, out);
        }
    }

    TemplateRenderState &m_state;
    const QString &m_source;
};

const TemplateValue *TemplateLambdaContext::lookup(const QString &name) const
{
    return resolve(m_state.stack, name);
}

QString TemplateLambdaContext::render(const QString &text, TemplateMap extra)
{
    // The text is parsed again on every call: that reading counts as work.
    m_state.spend(text.size());
    const TemplateRenderState::Level level(m_state);
    const std::vector<Node> nodes = parse(text, m_state.limits.depth);
    const TemplateValue innermost(std::move(extra));
    m_state.stack.push_back(&innermost);
    QString out;
    try {
        TemplateRenderer(m_state, text).render(nodes, out);
    } catch (...) {
        m_state.stack.pop_back();
        throw;
    }
    m_state.stack.pop_back();
    return out;
}

void TemplateLambdaContext::spend(qsizetype steps)
{
    m_state.spend(steps);
}

TextTemplate::TextTemplate(QString source, TemplateLimits limits)
    : m_source(std::move(source))
    , m_limits(limits)
    , m_nodes(parse(m_source, m_limits.depth))
{
}

TextTemplate::~TextTemplate() = default;
TextTemplate::TextTemplate(TextTemplate &&) noexcept = default;
TextTemplate &TextTemplate::operator=(TextTemplate &&) noexcept = default;

QString TextTemplate::render(const TemplateMap &data) const
{
    const TemplateValue root(data);
    TemplateRenderState state(m_limits, root);
    QString out;
    TemplateRenderer(state, m_source).render(m_nodes, out);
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
