#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

/**
 * @class TestFolder
 * A temporary folder that exists, or the test program stops at once. An invalid QTemporaryDir has an
 * empty path, and every file named under it would land in the working folder (the checkout).
 */
class TestFolder : public QTemporaryDir
{
public:
    TestFolder()
    {
        if (!isValid()) {
            qFatal("No temporary folder for the test: %s", qPrintable(errorString()));
        }
    }
};
