#pragma once

#include <functional>
#include <vector>

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace VexloCatalogue {

/// One filter's options as chips: a label, whether the option is chosen and, for an
/// instructor, the key of the avatar in the screen's pictures; a click flips it in the filter
/// service.
/// Thread contract: main thread.
class FilterOptionsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the catalogue screen")
    Q_PROPERTY(QString titleKey READ titleKey CONSTANT)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    /// A chip's title is looked up in the string tables; a name without an entry shows as it is.
    struct Option {
        QString title;
        std::function<bool()> isSelected;
        std::function<void(bool)> setSelected;
        /// Empty for the options drawn as plain chips.
        QString pictureKey = {};
    };
    enum Role { TitleRole = Qt::UserRole + 1, SelectedRole, PictureKeyRole };

    explicit FilterOptionsModel(QString titleKey, QObject* parent = nullptr);
    ~FilterOptionsModel() override;

    [[nodiscard]] QString titleKey() const { return m_titleKey; }
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setOptions(std::vector<Option> options);
    /// The chosen states changed in the services: every row's `selected` is read again.
    void refresh();

    Q_INVOKABLE void toggle(int row);
    [[nodiscard]] const std::vector<Option>& options() const noexcept { return m_options; }

signals:
    void countChanged();

private:
    QString m_titleKey;
    std::vector<Option> m_options;
};

} // namespace VexloCatalogue
