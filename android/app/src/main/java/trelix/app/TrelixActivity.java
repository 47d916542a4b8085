package trelix.app;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, running the game's own {@code main} from libmain.so (the same entry
 * as the desktop executable) after the libraries it links.
 */
public class TrelixActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "SDL2_image", "SDL2_mixer", "main"};
    }

    @Override
    protected String getMainFunction() {
        return "main";
    }
}
