#include "platform/instance_lock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(InstanceLock, SecondHolderIsRefusedUntilReleased)
{
    const QString name = QStringLiteral("KibletsTest_%1").arg(QCoreApplication::applicationPid());
    EXPECT_FALSE(TxInstanceLock::ExistsMutex(name));
    const int h = TxInstanceLock::CreateMutex(name);
    ASSERT_GT(h, 0);
    // flock locks belong to the open file description: a second open in this process is refused
    // just as another process would be.
    EXPECT_EQ(TxInstanceLock::CreateMutex(name), 0);
    EXPECT_TRUE(TxInstanceLock::ExistsMutex(name));
    EXPECT_TRUE(TxInstanceLock::DestroyMutex(h));
    EXPECT_FALSE(TxInstanceLock::ExistsMutex(name));
    EXPECT_FALSE(TxInstanceLock::DestroyMutex(0));
}
