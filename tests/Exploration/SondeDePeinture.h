#pragma once
// Une fenêtre du programme se repeint-elle encore ? Un petit carré d'une
// couleur rare, posé au-dessus d'elle par le serveur X puis retiré, découvre
// un morceau de la fenêtre : le serveur ne le repeint pas de lui-même (les
// fenêtres de Qt n'ont pas de fond), seul le programme le fait, de son fil
// principal. Le carré qui reste à l'écran dit un programme qui ne peint plus.

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

class SondeDePeinture {
public:
    explicit SondeDePeinture(const QString& ecran);
    ~SondeDePeinture();
    SondeDePeinture(const SondeDePeinture&) = delete;
    SondeDePeinture& operator=(const SondeDePeinture&) = delete;

    // Le rectangle de la fenêtre X à l'écran, son cadre excepté ; rien si elle
    // n'existe plus ou n'est pas montrée.
    std::optional<QRect> rectangle(std::uint32_t fenetre) const;
    // Vrai quand le programme a repeint, dans ce délai, le morceau découvert au
    // milieu de la fenêtre ; faux sinon ; rien quand la fenêtre manque ou que
    // le carré n'a pas pu se montrer (un gestionnaire de composition).
    std::optional<bool> repeint(std::uint32_t fenetre, int delaiMs);
    // L'écran entier, lu au serveur X (bien plus vite qu'une capture).
    QImage ecran() const;

private:
    // Vrai quand aucun pixel de la zone n'a la couleur du carré (`tous` :
    // quand tous l'ont) ; rien si la zone ne se lit pas.
    std::optional<bool> zone(const QRect& r, bool tous) const;

    xcb_connection_t* c_ = nullptr;
    std::uint32_t racine_ = 0;
};
