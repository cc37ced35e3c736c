// A test whose conversions use the decimal comma and whose conversion messages are collected in
// `messages` instead of shown.
#pragma once

#include "support/convert.h"

#include <gtest/gtest.h>

#include <QStringList>

class CollectedMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::SetDecimalSeparatorOverride(u',');
        support::SetConvertErrorHandler([this](const QString &m) { messages << m; });
    }
    void TearDown() override {
        support::SetConvertErrorHandler({});
        support::SetDecimalSeparatorOverride(QChar());
    }
    QStringList messages;
};
