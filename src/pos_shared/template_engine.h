#pragma once

#include "template_value.h"

#include <memory>

/**
 * @class TemplateLimitError
 * A template that goes beyond TemplateLimits: nested too deep, writing too much or working too long.
 */
class TemplateLimitError : public TemplateError
{
public:
    using TemplateError::TemplateError;
};

/**
 * Bounds of one rendering, its lambda sections included. Templates come from the server, so none may
 * exhaust the memory or the stack, or keep the client busy: going beyond a bound is a TemplateLimitError.
 */
struct TemplateLimits {
    /// Sections nested in one another, counting the renderings of lambda sections as one level each.
    int depth = 64;
    /// Characters written, also those that a lambda section renders and throws away.
    qsizetype output = 16'000'000;
    /// Steps: one per tag rendered and per list element, per character that a lambda section reads or
    /// parses again, and per value that it copies.
    qsizetype work = 5'000'000;
};

class TemplateRenderState;

/**
 * @class TemplateLambdaContext
 * What a lambda section receives: the section's raw inner text, lookup of names in the template's
 * context, and rendering of a text with one more innermost map, all within the rendering's limits.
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
    /// Counts work the lambda does beside rendering (a copied value weighs valueWeight).
    void spend(qsizetype steps);

private:
    friend class TemplateRenderer;
    TemplateLambdaContext(QString source, TemplateRenderState &state)
        : m_source(std::move(source))
        , m_state(state)
    {
    }

    QString m_source;
    TemplateRenderState &m_state;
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
    /// does not match, an empty tag or a change of delimiters, TemplateLimitError for sections nested
    /// deeper than the limits allow.
    explicit TextTemplate(QString source, TemplateLimits limits = {});
    ~TextTemplate();
    TextTemplate(TextTemplate &&) noexcept;
    TextTemplate &operator=(TextTemplate &&) noexcept;

    /// Renders over the data; errors of lambda sections reach the caller, and so does a
    /// TemplateLimitError when the rendering goes beyond the limits.
    [[nodiscard]] QString render(const TemplateMap &data) const;

    struct Node;

private:
    QString m_source;
    TemplateLimits m_limits;
    std::vector<Node> m_nodes;
};

/// "&", "<", ">", the double quote, the apostrophe and "/" as HTML entities.
[[nodiscard]] QString escapeHtml(const QString &text);
