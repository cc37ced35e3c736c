// A test whose conversions use the decimal comma and whose conversion messages are collected in
// `messages` instead of shown.
#pragma once

#include "common/lenient.h"
#include "support/convert.h"

#include <gtest/gtest.h>

#include <QStringList>

class CollectedMessagesTest : public ::testing::Test {
protected:
    QStringList messages;
    support::testing::ScopedDecimalSeparator comma_{u','};
    lenient::ScopedSink collect_{[this](const QString &m) { messages << m; }};
};
