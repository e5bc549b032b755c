#pragma once
// Les pastilles des fils de commentaires posées à côté des blocs de la page :
// la page dit où sont ses blocs (message "blocs", en points de sa vue), la
// note combien chacun a de fils ouverts. Chaque pastille suit son bloc quand
// la page défile ou se remet en page ; un clic demande les fils du bloc.

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class PastilleDeCommentaires;
class QJsonValue;

class PastillesDesBlocs final : public QObject {
    Q_OBJECT
public:
    // L'écart entre le bord droit du bloc et sa pastille, et la marge gardée au bord de la vue.
    static constexpr int ecart = 8;
    static constexpr int marge = 4;

    // Un bloc de la page, en points depuis le haut gauche de sa vue.
    struct Place {
        QString id;
        double haut = 0;
        double bas = 0;
        double droite = 0;
        bool operator==(const Place&) const = default;
    };
    // Les places lisibles d'un message "blocs" (ids valides, mesures finies) ; rien sinon.
    static std::optional<QList<Place>> lire(const QJsonValue& blocs);

    // Les pastilles sont des enfants de `hote`, posées par-dessus `page` (son descendant).
    PastillesDesBlocs(QWidget* hote, QWidget* page, QObject* parent = nullptr);

    void poserLesPlaces(QList<Place> places);
    void poserLesComptes(QMap<QString, qint64> compteurs, std::optional<QString> ouvert);
    // Plus rien : une autre page, une autre note.
    void oublierLesPlaces();

    // Le bloc dont on a cliqué la pastille.
    std::function<void(const QString& bloc)> surClic;

    PastilleDeCommentaires* pastille(const QString& bloc) const;
    QList<PastilleDeCommentaires*> pastilles() const;

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void refaire();
    QPointer<QWidget> hote_;
    QPointer<QWidget> page_;
    QList<Place> places_;
    QMap<QString, qint64> compteurs_;
    std::optional<QString> ouvert_;
    QMap<QString, QPointer<PastilleDeCommentaires>> pastilles_;
};
