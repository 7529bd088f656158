#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include <QAbstractListModel>
#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "models/customer.h"
#include "screen_work.h"

// The customers who owe the shop money (the 200 largest debts), their total,
// the ticks for a reminder run, calls and the CSV of what is owed. A reminder
// run sends one message per ticked customer, one after another, and says how
// many went. Every failure is told through the Notifier.
class DebtorsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The shop type's word for customers ("Customer", "Guest", …).
    Q_PROPERTY(QString title READ title NOTIFY listChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // Reminders are on their way.
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    // "4 customers owing" and the sum of their debts.
    Q_PROPERTY(QString countText READ countText NOTIFY listChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY listChanged)
    Q_PROPERTY(int count READ count NOTIFY listChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // "Remind 3".
    Q_PROPERTY(QString remindText READ remindText NOTIFY selectionChanged)
    // The question before a run ("Send 3 reminders?") and how the messages will leave.
    Q_PROPERTY(QString reminderQuestion READ reminderQuestion NOTIFY remindersPrepared)
    Q_PROPERTY(QString reminderNote READ reminderNote NOTIFY remindersPrepared)

public:
    static constexpr int kLimit = 200;

    enum Role { NameRole = Qt::UserRole + 1, PhoneRole, AmountRole, HasPhoneRole, TickedRole };

    explicit DebtorsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString title() const;
    bool loading() const { return m_loading; }
    bool sending() const { return m_sending.busy(); }
    QString countText() const;
    QString totalText() const;
    int count() const { return int(m_debtors.size()); }
    int selectedCount() const { return int(m_selected.size()); }
    QString remindText() const;
    QString reminderQuestion() const { return m_question; }
    QString reminderNote() const { return m_note; }

    // Reads the list again from this till; the ticks stay on those still listed.
    Q_INVOKABLE void load();
    // Downloads the server's latest (a failure changes nothing), then loads.
    Q_INVOKABLE void refresh();
    // Ticks or unticks the customer on `row`; one without a phone number cannot be ticked.
    Q_INVOKABLE void toggle(int row);
    // Rings the customer on `row` with the computer's telephone program.
    Q_INVOKABLE void call(int row);
    Q_INVOKABLE void exportCsv();
    // Takes the ticked customers who can be texted, in list order, for
    // `sendReminders`, and words the question to ask first; false when there
    // is nobody to remind.
    Q_INVOKABLE bool prepareReminders();
    Q_INVOKABLE void sendReminders();

    // Someone with a phone number to text or call.
    static bool hasPhone(const Customer &customer);

signals:
    void loadingChanged();
    void sendingChanged();
    void listChanged();
    void selectionChanged();
    void remindersPrepared();

private:
    [[nodiscard]] QCoro::Task<> _refresh();
    [[nodiscard]] QCoro::Task<> _remind(std::vector<Customer> customers);
    // The file is made and written on a worker.
    [[nodiscard]] static QCoro::Task<> _exportCsv();
    // Every row's tick may have changed.
    void _ticksChanged();

    std::vector<Customer> m_debtors;
    std::set<int64_t> m_selected;
    std::vector<Customer> m_prepared;
    QString m_question;
    QString m_note;
    bool m_loading = true;
    ScreenWork m_sending { this, &DebtorsModel::sendingChanged };
    ScreenWork m_refreshing { this };
    ScreenWork m_exporting { this };
};
