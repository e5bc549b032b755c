#pragma once
// Le mode lecture d'une note, sans vue : la page que le service rend pour un
// thème, l'attente, l'échec dit en français. Relire la même note garde la page
// montrée jusqu'à la nouvelle ; la réponse d'une lecture dépassée par une
// autre est laissée.

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

#include <qcoro/qcorotask.h>

class API;
enum class ThemeDeLecture;
template <typename T>
class Issue;

class LectureDeNoteModele final : public QObject {
    Q_OBJECT
public:
    struct Etat {
        enum class Cas { chargement, prete, echec };
        Cas cas = Cas::chargement;
        QString texte;  // la page, ou la phrase de l'échec
        static Etat chargement() { return {}; }
        static Etat prete(QString html) { return {Cas::prete, std::move(html)}; }
        static Etat echec(QString phrase) { return {Cas::echec, std::move(phrase)}; }
        bool operator==(const Etat&) const = default;
    };
    static inline const QString phraseParDefaut =
        QStringLiteral("La lecture de la note est impossible pour l'instant.");

    using QObject::QObject;
    const Etat& etat() const { return etat_; }
    bool pageRendue() const { return pageRendue_; }
    // La vue a fini de poser la page montrée.
    void poserPageRendue();
    // La vue n'a pas pu poser la page.
    void poserEchecDeLaVue();

    QCoro::Task<> charger(QString note, ThemeDeLecture theme, API* api);
    // La phrase d'une lecture échouée.
    static QString phrase(const Issue<void>& issue);

signals:
    void change();

private:
    Etat etat_;
    bool pageRendue_ = false;
    std::optional<QString> note_;
    qint64 numero_ = 0;
};
