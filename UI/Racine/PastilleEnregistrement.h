#pragma once
// La pastille de l'enregistrement dans la barre latérale : rien tant que
// l'enregistreur n'a pas de note ; sinon une carte qui rappelle
// l'enregistrement en cours et ouvre sa note.

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>

class Enregistreur;

class PastilleEnregistrement final : public QAbstractButton {
    Q_OBJECT
public:
    explicit PastilleEnregistrement(Enregistreur& enregistreur, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void suivre();
    QPointer<Enregistreur> enregistreur_;
};
