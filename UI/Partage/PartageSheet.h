#pragma once
// Le partage d'un lien sur ce bureau : l'adresse, puis la copier dans le
// presse-papiers ou l'ouvrir dans le navigateur (l'ouvreur de liens), posés
// dans la carte de partage.

#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

class QAbstractButton;
class QDialog;
class QLabel;

class PartageSheet final : public QWidget {
    Q_OBJECT
public:
    explicit PartageSheet(QUrl url, QWidget* parent = nullptr);
    const QUrl& url() const { return url_; }
    QLabel* adresse() const { return adresse_; }
    QAbstractButton* boutonCopier() const { return copier_; }
    QAbstractButton* boutonOuvrir() const { return ouvrir_; }
    // Présente le partage dans la carte de partage, posée sur `vue`.
    static QDialog* presenter(QWidget* vue, const QUrl& url);

signals:
    void copie();
    void ouvert();

private:
    QUrl url_;
    QLabel* adresse_;
    QAbstractButton* copier_;
    QAbstractButton* ouvrir_;
};
