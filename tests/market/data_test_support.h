#pragma once

#include "fixture_files.h"

#include <QFile>
#include <QString>

namespace data_test
{

using fixture_files::fixtureBytes;
using fixture_files::fixtureText;

} // namespace data_test
