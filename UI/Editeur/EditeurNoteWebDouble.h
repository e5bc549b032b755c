#pragma once
// La doublure de la vue web d'une note, autour d'une vraie `Plateforme::VueWeb`
// (le moteur, ou sa doublure) : elle charge la page de l'éditeur sous la
// base, la dit prête sur "pret", lui pose le Markdown, rend ses "texte" et
// signale les échecs, lui passe la recherche et rend ses compteurs. Elle ne prend que les messages du cadre principal
// dont l'origine (selon le moteur) est celle de la page. Ce n'est pas le pont complet : ni collaboration, ni
// commentaires, ni navigation.

#include "Plateforme/VueWeb/VueWeb.h"
#include "UI/Editeur/EditeurNoteWeb.h"

#include <QtCore/QPointer>

class EditeurNoteWebDouble final : public EditeurNoteWeb {
    Q_OBJECT
public:
    static constexpr qint64 delaiDeChargementMs = 15000;

    explicit EditeurNoteWebDouble(Plateforme::VueWeb* vue, QObject* parent = nullptr);

    void poser(const EntreesEditeurNoteWeb& entrees) override;
    QWidget* widget() override;

    // Vrai quand le message vient du cadre principal et de l'origine de `adresse`.
    static bool accepte(const Plateforme::MessageDePage& message, const QUrl& adresse);
    static QUrl adresseDeLaPage(const QUrl& base);

    bool pret() const { return pret_; }
    bool echec() const { return echec_; }
    const QList<EntreesEditeurNoteWeb>& poses() const { return poses_; }
    QStringList scriptsEnvoyes;

private:
    void recevoir(const Plateforme::MessageDePage& message);
    void fini(const Plateforme::FinDeChargement& fin);
    void envoyerLaPose();
    void envoyerLaRecherche();
    void poserPret(bool pret);
    void poserEchec(bool echec);

    QPointer<Plateforme::VueWeb> vue_;
    QList<EntreesEditeurNoteWeb> poses_;
    std::optional<EntreesEditeurNoteWeb> entrees_;
    QUrl adresse_;
    std::optional<QString> dernierPose_;
    std::optional<int> derniereRecherche_;
    int derniereReprise_ = 0;
    bool pret_ = false;
    bool echec_ = false;
};
