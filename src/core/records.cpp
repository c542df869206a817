/*
 * Maps column numbers 1 to 12 of a row record to its twelve named fields, so list code can fill
 * and read a row by position.
 */
#include "records.h"

QString TRowRecord::Col(int n) const
{
    switch (n) {
    case 1:
        return Col1;
    case 2:
        return Col2;
    case 3:
        return Col3;
    case 4:
        return Col4;
    case 5:
        return Col5;
    case 6:
        return Col6;
    case 7:
        return Col7;
    case 8:
        return Col8;
    case 9:
        return Col9;
    case 10:
        return Col10;
    case 11:
        return Col11;
    case 12:
        return Col12;
    default:
        return QString();
    }
}

void TRowRecord::SetCol(int n, const QString &text)
{
    switch (n) {
    case 1:
        // Assigning through ShortText cuts the text to the column's GBK capacity: 255 bytes for
        // column 6, 50 for every other column.
        Col1 = text;
        break;
    case 2:
        Col2 = text;
        break;
    case 3:
        Col3 = text;
        break;
    case 4:
        Col4 = text;
        break;
    case 5:
        Col5 = text;
        break;
    case 6:
        Col6 = text;
        break;
    case 7:
        Col7 = text;
        break;
    case 8:
        Col8 = text;
        break;
    case 9:
        Col9 = text;
        break;
    case 10:
        Col10 = text;
        break;
    case 11:
        Col11 = text;
        break;
    case 12:
        Col12 = text;
        break;
    default:
        // A number outside 1 to 12 is ignored and the record stays unchanged.
        break;
    }
}
