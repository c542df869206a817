#pragma once

class QWidget;
class TsEditEx;

// A new code-suggest box placed in owner at (left, top) with that width and its default height.
TsEditEx *CreateCodeEdit(QWidget *owner, int left, int top, int width);
