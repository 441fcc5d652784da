#pragma once

#include <QObject>

class TFbConnection;

// The data module of the database: owns the program's one connection (and with it the
// transaction handling). AnyDB is bound to it; nothing here opens the database.
class TDmDB : public QObject {
    Q_OBJECT

public:
    explicit TDmDB(QObject* parent = nullptr);
    ~TDmDB() override;   // detaches, committing a running transaction

    TFbConnection* Connection() const { return FConnection; }

private:
    TFbConnection* FConnection;
};
