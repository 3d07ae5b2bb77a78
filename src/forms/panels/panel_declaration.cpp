/*
 * Builds a panel from the lines of the program: colours, frame, the panel's own statement, then
 * the controls, each a line of its own with a statement line behind it. buildPanel opens the
 * window before it reads the controls, because their places count from the corner of the current
 * window. Each control is parsed, laid out by its type, joined to its variable, numbered if it can
 * be worked in, drawn and stored. The readers load their text into the one scanner line of the
 * context and keep the interrupted line aside meanwhile.
 */
#include "forms/panels/panel_drawing.h"

#include <algorithm>

#include "forms/panels/panel_layout.h"
#include "forms/panels/panel_values.h"
#include "forms/panels/record_lists.h"
#include "interp/context.h"
#include "interp/expressions.h"
#include "interp/flow.h"
#include "interp/line_source.h"
#include "interp/placement.h"
#include "interp/scanner.h"
#include "interp/variables.h"
#include "runtime/coded_text.h"
#include "runtime/letters.h"
#include "runtime/run_state.h"
#include "runtime/scoped.h"
#include "screen/frames.h"
#include "screen/screen_state.h"
#include "screen/text_window.h"
#include "screen/translation.h"
#include "screen/window_record.h"

namespace tuvak::inline panels {
namespace {

int scaled(int pixels, const PanelRequest& request) {
    return scaledTenths(pixels, request.numerator, request.denominator);
}

/// The values of a line of expressions parted by commas.
std::optional<std::vector<int>> readValues(InterpreterContext& context, std::size_t most) {
    // Reading stops after `most` values or at the first value without a comma behind it, and the
    // rest of the line is left for the caller. A comma behind the last value is taken too. An
    // empty line gives an empty list, which is not an error; null means that an expression failed.
    std::vector<int> values;
    while (values.size() < most && context.line.skipBlanks() != 0) {
        const auto value = evalIntExpression(context);
        if (!value) return std::nullopt;
        values.push_back(value->value);
        if (!context.line.accept(',')) break;
    }
    return values;
}

std::optional<PanelColours> readColours(InterpreterContext& context, std::string_view text) {
    const ScopedValue interrupted(context.line, context.line);
    context.line.load(text);
    const auto values = readValues(context, 8);
    if (!values) return std::nullopt;
    // A value of 0 counts as left out, just like one missing at the end of the line, so a later
    // colour can be given without the earlier ones: "0,0,30" sets the title colour only.
    const auto given = [&](std::size_t at) -> std::optional<CellAttribute> {
        if (at >= values->size() || (*values)[at] == 0) return std::nullopt;
        return static_cast<CellAttribute>((*values)[at]);
    };
    const int scheme = values->empty() ? 0 : values->front();
    PanelColours colours;
    colours.panel = given(1).value_or(currentTextWindow().style.text);
    // The scheme number, the first of the line, goes into the panel colour only if that colour
    // brings no font slot of its own.
    if ((colours.panel & kFontSlotMask) == 0) colours.panel = withFontSlot(colours.panel, scheme);
    // Each colour is fitted to a reference colour, so the order of the assignments counts: the
    // panel colour comes first, the field colour before that of the focused field, and the list
    // colour before that of the focused list.
    const auto take = [&](std::size_t at, CellAttribute fallback, CellAttribute reference) {
        return withScheme(given(at).value_or(fallback), reference);
    };
    colours.title = take(2, kTitleColour, colours.panel);
    colours.text = take(3, colours.panel, colours.panel);
    colours.field = take(4, colours.panel, colours.panel);
    colours.focusedField = take(5, kFocusedColour, colours.field);
    colours.list = take(6, kListColour, colours.panel);
    colours.focusedList = take(7, kFocusedColour, colours.list);
    // The values may have been read while the run was aborted, so the state is asked once more
    // before the colours are used.
    return context.aborted() ? std::nullopt : std::optional(colours);
}

/// The third line: a name whose second character chooses the frame, the place and size, and the title.
struct PanelFrame {
    // 0 when the name has fewer than two characters; '0' and '1' give a side-titled frame and
    // everything else a dialog frame.
    char style = 0;
    Rect area;
    std::string title;
};

std::optional<PanelFrame> readFrame(InterpreterContext& context, std::string_view text, const PanelRequest& request) {
    const ScopedValue interrupted(context.line, context.line);
    context.line.load(text);
    context.line.skipBlanks();
    PanelFrame frame;
    // The name is cut out by hand up to a blank or a comma, as it is no expression. Of
    // "w1,10,20,300,400" the name is "w1", the style '1', and the four numbers follow.
    const std::size_t start = context.line.position();
    while (!context.line.atEnd() && context.line.peek() != ' ' && context.line.peek() != ',') context.line.nextChar();
    const std::string_view name = context.line.since(start);
    frame.style = name.size() > 1 ? name[1] : 0;
    context.line.accept(',');
    const auto values = readValues(context, 4);
    if (!values) return std::nullopt;
    // An expression that fails ends the reading above; a line that is merely too short has raised
    // no error yet, so it is reported here.
    if (values->size() < 4) {
        fail(Error::BadArgumentSyntax);
        return std::nullopt;
    }
    frame.area = {scaled((*values)[0], request), scaled((*values)[1], request), scaled((*values)[2], request),
                  scaled((*values)[3], request)};
    // The title may be left out. A comma between the fourth number and the title is already gone,
    // taken by readValues.
    if (context.line.skipBlanks() != 0) {
        const auto title = scanStringArg(context);
        if (!title) return std::nullopt;
        frame.title = title->text;
        expandCodeTags(frame.title);
    }
    return frame;
}

/// Where the panel goes, by the statement's position letter.
Point placePanel(const PanelRequest& request, Rect panel) {
    using namespace placement;
    // Without a position letter the place in the frame line holds as it is, and the corner of the
    // request is not used.
    if (request.placement == 0) return panel.corner();
    const Rect reference = (request.placement & kInCurrentWindow) != 0 ? currentTextWindow().edges.rect()
                                                                       : textWindow(kBaseWindow).edges.rect();
    // `spare` is what the reference window has left over beside the panel. With an edge at 0 and
    // 3010 tenths to spare, the far edge gives 3010, the centre 1505 and neither flag 0. The far
    // edge wins if both flags are set. The spare room is negative for a panel larger than the
    // window.
    const auto offset = [](int flags, int centre, int farEdge, int edge, int spare) {
        if (flags & farEdge) return edge + spare;
        if (flags & centre) return edge + spare / 2;
        return edge;
    };
    const int row = request.corner.row +
                    offset(request.placement, kMiddle, kBottom, reference.top, reference.height - panel.height);
    const int column = request.corner.column +
                       offset(request.placement, kCentre, kRight, reference.left, reference.width - panel.width);
    // Halving can leave part of a pixel, so the corner goes down to a whole one: 1505 tenths
    // become 1500.
    return {roundedDown(row, kTenthsPerPixel), roundedDown(column, kTenthsPerPixel)};
}

// The window must be open before the frame is drawn, since the drawing takes no window and works
// in the current one. False means that the window did not open, so the caller has nothing to
// close.
[[nodiscard]] bool openPanelWindow(const PanelColours& colours, const PanelFrame& frame, Point corner) {
    const bool dialog = frame.style != '0' && frame.style != '1';
    const unsigned flags = dialog ? window_flag::kDialog : window_flag::kSideTitled;
    if (!openTextWindow(Rect::at(corner, frame.area.size()), colours.panel, flags, WindowFit::Exact)) return false;
    const std::string title = translateText(frame.title);
    const CellAttribute titleColour = frame.style == '0' ? colours.panel : colours.title;
    if (dialog) {
        drawDialogFrame(title, colours.panel, titleColour);
    } else {
        drawSideTitledFrame(title, colours.panel, titleColour);
    }
    return true;
}

// ---- Reading the controls

/// Takes an attribute escape from the front or the end of a text.
std::optional<CellAttribute> takeLeadingEscape(std::string& text) {
    // The escape is cut from the caller's string, so what is left can be measured and shown as
    // plain text. Null leaves the text untouched.
    if (!isAttributeCodeAt(text, 0)) return std::nullopt;
    const CellAttribute colour = leadingAttribute(text, 0);
    text.erase(0, kAttributeCodeSize);
    return colour;
}
std::optional<CellAttribute> takeTrailingEscape(std::string& text) {
    // The length is tested first, because the subtraction behind it is unsigned and would wrap
    // round for a short text.
    if (text.size() < kAttributeCodeSize || !isAttributeCodeAt(text, text.size() - kAttributeCodeSize)) {
        return std::nullopt;
    }
    const CellAttribute colour = leadingAttribute(std::string_view(text).substr(text.size() - kAttributeCodeSize), 0);
    text.resize(text.size() - kAttributeCodeSize);
    return colour;
}

// Only the first bar parts the text; further bars stay in the second half, which layOutChoice and
// layOutRecordList split again. Without a bar the second half is empty.
std::pair<std::string, std::string> splitAtBar(std::string_view text) {
    const auto bar = text.find('|');
    if (bar == std::string_view::npos) return {std::string(text), {}};
    return {std::string(text.substr(0, bar)), std::string(text.substr(bar + 1))};
}

/// Reads the name behind the position and a "+" behind it.
[[nodiscard]] bool readVariable(InterpreterContext& context, PanelControl& control) {
    // A control without a name is no error here: what follows the position is then its text. A "+"
    // is looked for only once a name has been read.
    if (valueKindOf(control.type) == ValueKind::None) return true;
    context.line.skipBlanks();
    if (!startsIdentifier(context.line.peek())) return true;
    const auto name = scanIdentifier(context);
    if (!name) return false;
    control.variable = toLowerCz(*name);
    if (valueKindOf(control.type) == ValueKind::Record) {
        // The field of a data-file variable: "table.field".
        control.table = control.variable.substr(0, control.variable.find('.'));
        // The scanner may stop at the dot or take it along. If the name has no dot yet, the field
        // is fetched separately, so that `variable` is "table.field" in both cases and `table` the
        // part before the dot.
        if (control.table == control.variable && context.line.peek() == '.') {
            context.line.nextChar();
            const auto field = scanIdentifier(context);
            if (!field) return false;
            control.variable += '.' + toLowerCz(*field);
        }
    }
    control.typable = context.line.accept('+');
    return true;
}

void layOutField(PanelControl& control, const PanelColours& colours, std::string templateText) {
    // The escape has to go before the width is measured, as the field is as long as the template
    // that remains.
    control.fieldColour = takeLeadingEscape(templateText).value_or(colours.field);
    control.fieldColour = withScheme(control.fieldColour, colours.panel);
    control.fieldLength = static_cast<int>(displayWidth(templateText));
    if (control.type == ControlType::NumberField) {
        const auto point = templateText.rfind('.');
        // The decimals are the characters behind the last point: "#####.##" has 8 characters with
        // the point at 5, which gives 8 - 5 - 1 = 2.
        control.decimals = point == std::string::npos ? 0 : static_cast<int>(templateText.size() - point - 1);
    }
    const int captionWidth = textWidth(control.caption, colours.text);
    const int gap = control.caption.empty() ? 0 : cell().width;
    // The field starts on a whole cell, one cell behind the caption. With cells 80 wide, a caption
    // of 250 is rounded up to 320 and the field begins at 400; without a caption it begins at the
    // left edge. The area then spans caption and field.
    control.field = {control.area.top, control.area.left + roundedUp(captionWidth, cell().width) + gap, cell().height,
                     control.fieldLength * cell().width};
    control.area = Rect::fromEdges(control.area.top, control.area.left, control.field.bottom(), control.field.right());
}

void layOutChoice(PanelControl& control, const PanelColours& colours, std::string_view items) {
    std::string list(items);
    control.fieldColour = withScheme(takeLeadingEscape(list).value_or(colours.list), colours.panel);
    int widest = 0;
    // The test is `<=` so that an empty item behind a last bar counts: "a|b|" gives three items.
    // An empty list gives one empty item.
    for (std::size_t start = 0; start <= list.size();) {
        const auto bar = list.find('|', start);
        const std::string item = list.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        // The width is taken before the blanks at the end are cut, so a program can widen the
        // field with them: "Yes |No" is 4 wide although the caption is "Yes".
        widest = std::max(widest, static_cast<int>(displayWidth(item)));
        control.items.push_back({.caption = std::string(trimRight(item))});
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    control.fieldLength = widest;
    const int captionWidth = textWidth(control.caption, colours.text);
    const int gap = control.caption.empty() ? 0 : cell().width;
    control.field = {control.area.top, control.area.left + roundedUp(captionWidth, cell().width) + gap, cell().height,
                     std::max(kMinimumListField, widest * cell().width)};
    control.area = Rect::fromEdges(control.area.top, control.area.left, control.field.bottom(),
                                   control.field.right() + kArrowButton);
}

/// "caption|colour|fields": the colour may be left out, and the fields are names parted by commas.
void layOutRecordList(PanelControl& control, const PanelColours& colours, int rows) {
    auto [caption, rest] = splitAtBar(control.text);
    control.caption = std::string(trim(caption));
    auto [colour, fields] = splitAtBar(rest);
    // With one part only, splitAtBar has put the fields where the colour belongs, so the two
    // change places: "People|name,city" has no colour and two fields.
    if (rest.find('|') == std::string::npos) std::swap(colour, fields);
    control.fieldColour = withScheme(takeLeadingEscape(colour).value_or(colours.list), colours.panel);
    for (std::size_t start = 0; start < fields.size();) {
        // Without a further comma the end of the text closes the name. Empty names are passed
        // over, so "name,,city" gives two.
        const auto comma = std::min(fields.find(',', start), fields.size());
        const std::string_view name = trim(std::string_view(fields).substr(start, comma - start));
        if (!name.empty()) control.fieldNames.push_back(toLowerCz(name));
        start = comma + 1;
    }
    // With no fields listed, the list shows the field of its own variable: "people.name" gives
    // "name".
    if (control.fieldNames.empty()) control.fieldNames.push_back(control.variable.substr(control.table.size() + 1));
    const int captionWidth = textWidth(control.caption, colours.text);
    // A drop-down choice takes one row beside its caption and leaves room for the arrow button;
    // the list further down stands under its caption and has no arrow.
    if (control.type == ControlType::RecordChoice) {
        const int gap = control.caption.empty() ? 0 : cell().width;
        control.field = {control.area.top, control.area.left + roundedUp(captionWidth, cell().width) + gap,
                         cell().height, std::max(kMinimumListField, roundedUp(control.area.width, cell().width))};
        control.area = Rect::fromEdges(control.area.top, control.area.left, control.field.bottom(),
                                       control.field.right() + kArrowButton);
        return;
    }
    constexpr int kMostRows = 1000;
    // The number counts lines, not pixels. A missing one arrives as 0 and becomes 1, and the upper
    // bound keeps the height computed from it small.
    control.rows = std::clamp(rows, 1, kMostRows);
    const int top = control.area.top + (control.caption.empty() ? 0 : cell().height);
    control.field = {top, control.area.left, control.rows * cell().height, std::max(control.area.width, captionWidth)};
    control.area = Rect::fromEdges(control.area.top, control.area.left, control.field.bottom(), control.field.right());
}

/// A record list without a width of its own is as wide as the line of the current record.
void widenToRecordLine(InterpreterContext& context, PanelControl& control) {
    // The line of the current record is measured with one cell to spare: 20 characters make 21
    // cells. The variable must therefore be prepared before this is called.
    const int width = (static_cast<int>(displayWidth(recordListLine(context, control))) + 1) * cell().width;
    const bool dropDown = control.type == ControlType::RecordChoice;
    // Runs at each way out, so fieldLength fits the final width whether or not the field was
    // widened.
    const OnExit length([&] { control.fieldLength = control.field.width / cell().width; });
    // A drop-down field grows whenever the line does not fit. A list grows only if it is at most
    // one cell wide, which means that no width was given; a larger width is kept even if it cuts
    // the line.
    if (control.field.width >= width || (!dropDown && control.field.width > cell().width)) return;
    control.field.width = width;
    control.area.width =
        std::max(control.area.width, control.field.right() + (dropDown ? kArrowButton : 0) - control.area.left);
}

void layOutGroup(PanelControl& control, const Panel& panel, std::string_view text) {
    GroupText group = parseGroupText(text);
    control.caption = group.caption;
    control.items = std::move(group.items);
    // On a text screen each item takes one row of cells. With the graphic style the pitch of the
    // statement counts, otherwise the cell height, and neither goes below the smallest pitch.
    const int pitch = onTextScreen()       ? cell().height
                      : panel.graphicStyle ? std::max(panel.itemPitch, kSmallestItemPitch)
                                           : std::max(kSmallestItemPitch, cell().height);
    const int captionIndent = onTextScreen() ? roundedUp(kItemCaptionIndent, cell().width) : kItemCaptionIndent;
    const int firstRow = control.area.top + cell().height;
    // The caption stands in the row above the items and sets the least width; each item may widen
    // the group further.
    int widest = textWidth(control.caption, panel.colours.text) + 2 * cell().width;
    for (std::size_t index = 0; index < control.items.size(); ++index) {
        GroupItem& item = control.items[index];
        const int top = firstRow + static_cast<int>(index) * pitch;
        const int captionWidth = textWidth(item.caption, panel.colours.text);
        widest = std::max(widest, captionIndent + captionWidth + kGroupIndent);
        item.area = {top, control.area.left + kGroupIndent, pitch, captionIndent - kGroupIndent + captionWidth};
        const int markSize = panel.graphicStyle ? pitch - kGroupIndent : kRadioGlyph * kTenthsPerPixel;
        // The mark is centred in the height of its item; one taller than the pitch starts at the
        // item's top instead of reaching into the item above.
        item.mark = {top + std::max(0, (pitch - markSize) / 2), control.area.left + kGroupIndent};
    }
    const int bottom = firstRow + static_cast<int>(control.items.size()) * pitch + cell().height / 2;
    // The size follows from the items and replaces the height and width that the area had; only
    // its corner is kept.
    control.area = {control.area.top, control.area.left, bottom - control.area.top, widest + kGroupIndent};
    if (onTextScreen()) control.area.width = roundedUp(control.area.width, cell().width);
}

void layOutButton(PanelControl& control, std::string caption, const PanelColours& colours) {
    // The escape at the end colours the face and the one at the front the caption, which takes the
    // colour of the face if it has none. Both must be off before the caption is trimmed and
    // measured.
    control.faceColour = withScheme(takeTrailingEscape(caption).value_or(kButtonFace), colours.panel);
    control.captionColour = withScheme(takeLeadingEscape(caption).value_or(control.faceColour), colours.panel);
    control.caption = std::string(trim(caption));
    const int width = textWidth(control.caption, control.captionColour);
    Rect& area = control.area;
    if (onTextScreen()) {
        // An odd number of rows, so that the caption stands in the middle one.
        const int rows = std::max(1, area.height / cell().height);
        // An even number of rows loses one: 4 rows become 3, and the caption goes into row 3 / 2 =
        // 1, counted from 0. The width can only grow, to the caption and a cell on either side.
        area.height = (rows % 2 == 0 ? rows - 1 : rows) * cell().height;
        area.width = std::max(area.width, roundedUp(width, cell().width) + 2 * cell().width);
        control.captionAt = {area.top + area.height / 2 / cell().height * cell().height,
                             area.left + roundedDown((area.width - width) / 2, cell().width)};
        return;
    }
    // In graphics the given size is a least size; the caption, being centred, keeps at least four
    // pixels on each side.
    area.height = std::max(area.height, cell().height + 8 * kTenthsPerPixel);
    area.width = std::max(area.width, width + 8 * kTenthsPerPixel);
    control.captionAt = {area.top + (area.height - cell().height) / 2, area.left + (area.width - width) / 2};
}

void layOutRectangle(PanelControl& control, std::string text) {
    if (const auto colours = takeLeadingEscape(text)) {
        control.hasEscape = true;
        control.frameColour = foregroundOf(*colours);
        control.fillColour = backgroundOf(*colours);
    }
    if (!text.empty() && text.front() == ',') {
        // `digits` counts the comma as well, so the thickness has two digits at most: ",12Title"
        // gives 12 and "Title", and ",123" gives 12 and the caption "3". A comma without a digit
        // gives 0.
        std::size_t digits = 1;
        while (digits < 3 && digits < text.size() && isDigit(text[digits])) ++digits;
        control.frameThickness = std::atoi(text.substr(1, digits - 1).c_str());
        text.erase(0, digits);
    }
    control.caption = std::string(trim(text));
}

/// Lays a control out by its text; `rows` is the third number of its line, which a record list counts in lines.
void layOut(PanelControl& control, const Panel& panel, int rows) {
    const PanelColours& colours = panel.colours;
    switch (control.type) {
        case ControlType::Button: layOutButton(control, control.text, colours); break;
        case ControlType::RadioGroup:
        case ControlType::CheckBoxes: layOutGroup(control, panel, control.text); break;
        case ControlType::TextField:
        case ControlType::NumberField:
        case ControlType::DateField:
        case ControlType::PeriodField: {
            auto [caption, templateText] = splitAtBar(control.text);
            control.caption = std::string(trim(caption));
            layOutField(control, colours, templateText);
            break;
        }
        case ControlType::Choice: {
            auto [caption, items] = splitAtBar(control.text);
            control.caption = std::string(trim(caption));
            layOutChoice(control, colours, items);
            break;
        }
        case ControlType::RecordChoice:
        case ControlType::RecordList: layOutRecordList(control, colours, rows); break;
        case ControlType::Memo:
        case ControlType::OutputWindow:
            // Without a colon, find gives npos and the whole text is the caption.
            control.caption = std::string(trim(control.text.substr(0, control.text.find(':'))));
            control.field = insideFrame(control.area);
            break;
        case ControlType::PictureSlot:
        case ControlType::PictureFile: control.field = insideFrame(control.area); break;
        case ControlType::Rectangle: layOutRectangle(control, control.text); break;
        default: control.caption = control.text; break;
    }
    // Only a layout that places its own caption, as that of a button does, has set this point; for
    // the others the caption starts at the corner of the area.
    if (control.captionAt == Point{}) control.captionAt = control.area.corner();
}

/// Reads one control line: code row, column [, height, width] [variable [+]] text.
[[nodiscard]] bool readControl(InterpreterContext& context, Panel& panel, const PanelRequest& request,
                               std::string_view line, PanelControl& control) {
    const ScopedValue interrupted(context.line, context.line);
    line = trim(line);
    control.type = controlTypeOf(line);
    // The first two characters are the code of the control. The bound matters for a line of one
    // character, where substr would throw.
    context.line.load(line.substr(std::min<std::size_t>(2, line.size())));
    const auto place = readValues(context, hasSize(control.type) ? 4 : 2);
    if (!place) return false;
    // Numbers left out at the end count as 0, so a control may come without a height and width.
    const auto value = [&](std::size_t at) { return at < place->size() ? scaled((*place)[at], request) : 0; };
    // Places in the declaration count from the corner of the current window, which is the panel's
    // own because buildPanel has opened it by now.
    const Point origin = currentTextWindow().edges.rect().corner();
    control.area = onCells({origin.row + value(0), origin.column + value(1), value(2), value(3)});
    if (!readVariable(context, control)) return false;
    context.line.skipBlanks();
    if (control.type == ControlType::PictureFile) {
        // A picture file gives its name as a string argument, while the other controls take the
        // rest of the line as it stands. No name at all is allowed and leaves the text empty; only
        // an error ends the reading.
        const auto name = context.line.atEnd() ? std::optional<StringArgument>() : scanStringArg(context);
        if (!name && context.aborted()) return false;
        control.text = name ? name->text : std::string();
    } else {
        context.line.prescanStatement();
        control.text = std::string(context.line.rest());
        // The codes are expanded before layOut, which looks for attribute escapes at the ends of
        // the text.
        expandCodeTags(control.text);
        control.text = translateText(control.text);
    }
    // The third number goes along unscaled, since a record list counts lines with it.
    layOut(control, panel, place->size() > 2 ? (*place)[2] : 0);
    return true;
}

// Tells which controls get a number and a hot letter. The types that are only shown are listed, so
// a new type takes part unless it is added to them. A dimmed control never does.
[[nodiscard]] bool takesRecord(const PanelControl& control) {
    switch (control.type) {
        case ControlType::StaticText:
        case ControlType::Rectangle:
        case ControlType::PictureFile:
        case ControlType::Other:
        case ControlType::Unknown: return false;
        default: return !control.dimmed;
    }
}

/// The control lines up to ".epl", each with its statement line.
BuildOutcome readControls(InterpreterContext& context, const PanelRequest& request, Panel& panel) {
    // Starts with one empty entry, so that the letter of a control lies at its `index`, which
    // counts from 1.
    std::vector<HotLetter> taken(1);
    for (std::string line;;) {
        if (!programSource(context).readLine(line)) return BuildOutcome::ProgramEnded;
        if (trim(line).empty()) continue;
        if (startsWithNoCase(trim(line), ".epl")) return BuildOutcome::Built;
        std::string statement;
        // Blank lines are skipped before a control line but not here: the line behind a control is
        // its statement even when it is blank.
        if (!programSource(context).readLine(statement)) return BuildOutcome::ProgramEnded;
        PanelControl control;
        // A "!" in front of the statement dims the control, and its statement is dropped so that
        // nothing of it is kept to run.
        control.dimmed = trim(statement).starts_with('!');
        control.statement = control.dimmed ? std::string() : statement;
        if (!readControl(context, panel, request, line, control)) return BuildOutcome::Failed;
        // The order matters: readControl finds the name of the variable, this step prepares it,
        // and the width of a record line can be measured only after that.
        if (!prepareControlVariable(context, control)) return BuildOutcome::Failed;
        if (valueKindOf(control.type) == ValueKind::Record) widenToRecordLine(context, control);
        if (control.type == ControlType::RadioGroup && !control.items.empty()) {
            // The variable counts the items from 1 and `current` from 0. With five items, 3 gives
            // 2, 0 gives 0 and 9 gives 4. The group must not be empty, as clamp needs an upper
            // bound no lower than the lower one.
            control.current = std::clamp(numberOf(context, control) - 1, 0, static_cast<int>(control.items.size()) - 1);
        }
        if (takesRecord(control)) {
            control.hot = assignHotLetter(control.caption, taken);
            taken.push_back(control.hot);
            control.index = static_cast<int>(panel.focusable.size()) + 1;
            // Stores the place that the control is about to take in `controls`, so this has to
            // come before the push_back below.
            panel.focusable.push_back(static_cast<int>(panel.controls.size()));
        }
        // Drawn before the move, which takes the contents out of `control`.
        drawStaticControl(context, panel, control);
        panel.controls.push_back(std::move(control));
    }
}

}  // namespace

BuildOutcome buildPanel(InterpreterContext& context, const PanelRequest& request, Panel& panel) {
    std::string colourLine;
    std::string frameLine;
    if (!programSource(context).readLine(colourLine) || !programSource(context).readLine(frameLine) ||
        !programSource(context).readLine(panel.ownStatement)) {
        return BuildOutcome::ProgramEnded;
    }
    const auto colours = readColours(context, colourLine);
    // The frame line is read only if the colours were, so one error does not lead to a second;
    // `frame` is then empty in both cases and one test is enough.
    const auto frame = colours ? readFrame(context, frameLine, request) : std::nullopt;
    if (!frame) return BuildOutcome::Failed;
    panel.colours = *colours;
    panel.graphicStyle = request.itemPitch.has_value();
    panel.itemPitch = scaledTenths(request.itemPitch.value_or(0), 1, 1);

    const ScreenUpdate update;
    if (!openPanelWindow(panel.colours, *frame, placePanel(request, frame->area))) return BuildOutcome::Failed;
    panel.window = currentTextWindowIndex();
    const BuildOutcome outcome = readControls(context, request, panel);
    // Both a failure and the end of the program text close the window again. After Built it stays
    // open, and the caller has to close it.
    if (outcome != BuildOutcome::Built) closeWindow();
    return outcome;
}
}  // namespace tuvak::inline panels
