#pragma once

#include "template_value.h"

#include <memory>

/**
 * @class TemplateLambdaContext
 * What a lambda section receives: the section's raw inner text, lookup of names in the template's
 * context, and rendering of a text with one more innermost map.
 */
class TemplateLambdaContext
{
public:
    /// The section's inner text as written, not rendered.
    [[nodiscard]] const QString &source() const { return m_source; }
    /// The value of a name (dotted names included) as a variable would see it; nullptr when nothing is
    /// found, a none value when the name holds none.
    [[nodiscard]] const TemplateValue *lookup(const QString &name) const;
    /// Renders a text in the current context with the entries of `extra` innermost.
    QString render(const QString &text, TemplateMap extra);

private:
    friend class TemplateRenderer;
    TemplateLambdaContext(const QString &source, std::vector<const TemplateValue *> &stack)
        : m_source(source)
        , m_stack(stack)
    {
    }

    const QString &m_source;
    std::vector<const TemplateValue *> &m_stack;
};

/**
 * @class TextTemplate
 * A logic-less template with "{{ }}" tags: variables (HTML-escaped), raw variables ("{{{x}}}", "{{& x}}"),
 * sections, inverted sections, comments; partials render nothing. Lenient: a name that cannot be
 * resolved renders as nothing.
 */
class TextTemplate
{
public:
    /// Parses the text; throws TemplateError for a tag or section that is not closed, a closing tag that
    /// does not match, an empty tag or a change of delimiters.
    explicit TextTemplate(QString source);
    ~TextTemplate();
    TextTemplate(TextTemplate &&) noexcept;
    TextTemplate &operator=(TextTemplate &&) noexcept;

    /// Renders over the data; errors of lambda sections reach the caller.
    [[nodiscard]] QString render(const TemplateMap &data) const;

    struct Node;

private:
    QString m_source;
    std::vector<Node> m_nodes;
};

/// "&", "<", ">", the double quote, the apostrophe and "/" as HTML entities.
[[nodiscard]] QString escapeHtml(const QString &text);
