#pragma once

class QAbstractButton;
class QString;

// Gives a check box or radio button of a designed width a caption that never runs past
// its edge: the whole caption when it fits beside the indicator, its words on more lines
// when the box is high enough for them, in a font made smaller down to 10 pixels when
// needed, else the caption elided with the whole text as the tooltip. The fit follows
// later font and size changes.
void SetFittedCaption(QAbstractButton& button, const QString& caption);
