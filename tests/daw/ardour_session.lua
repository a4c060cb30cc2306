-- Drives Ardour headless: a session with one stereo track, a tone locked to the timeline
-- ("Timeline Tone", installed by the calling script) before the plug-in, several exports of the
-- same range, then parameters set, exported, saved, the session reopened, exported again and the
-- values read back. Everything it finds is printed as "key value" lines for the calling script
-- to judge.
--
-- Environment: TRILLIX_SESSION_DIR (a fresh folder), TRILLIX_PLUGIN_TYPE ("LV2" or "VST3"),
-- TRILLIX_PLUGIN_ID (the LV2 URI or the VST3 name), TRILLIX_EXPORTS (how many exports).

local dir = os.getenv ("TRILLIX_SESSION_DIR")
local kind = os.getenv ("TRILLIX_PLUGIN_TYPE")
local id = os.getenv ("TRILLIX_PLUGIN_ID")
local exports = tonumber (os.getenv ("TRILLIX_EXPORTS") or "3")
-- "create" builds, exports and saves; "edit" loads, edits, exports and saves; "reopen" loads the
-- saved session, reads back and exports. Each phase is its own run of the tool, so that the
-- calling script can repeat one that Ardour's tool crashed in (it does, by itself, now and then).
local phase = os.getenv ("TRILLIX_PHASE") or "create"
local name = "trillix"
local rate = 48000
-- 32-bit float WAV at the session rate, without dither (the calling script installs the preset),
-- so that two exports of the same sound are the same samples.
local floatWav = "c58e13a2-c69c-438e-a4ff-193fafe2d658"

-- What is saved and checked after reopening. The LV2's properties take plain values (the
-- era's index, decibels); Ardour gives VST3 parameters their normalised range.
local edits = kind == "VST3" and { chip = 0.8, crunch = 0.25, type = 0, output = 0.375 }
	or { chip = 0.8, crunch = 0.25, type = 0, output = -6 }

local function report (key, value) print ("RESULT " .. key .. " " .. tostring (value)) end

local function export (fileName)
	local job = Session:simple_export ()
	job:set_name (fileName)
	job:set_folder (dir .. "/exports")
	job:set_range (0, 3 * rate)
	job:set_preset (floatWav)
	report (fileName, job:run_export () and "done" or "failed")
end

local function pluginOf (route)
	local i = 0
	while true do
		local proc = route:nth_plugin (i)
		if proc:isnil () then return nil end
		if proc:display_name ():find ("Trillix") then return proc end
		i = i + 1
	end
end

-- The plug-in's parameters as Ardour offers them for automation, by identifier ("chip"): the
-- LV2's carry their property URI, which ends in it; the VST3's carry their names.
local function controls (proc)
	local found = {}
	local automatable = proc:to_automatable ()
	for param in automatable:all_automatable_params ():iter () do
		local control = automatable:automation_control (param, false)
		if not control:isnil () then
			found[control:name ():match ("([^:]+)$"):lower ()] = control
		end
	end
	return found
end

AudioEngine:set_backend ("None (Dummy)", "", "")

if phase == "create" then
	local session = create_session (dir, name, rate)
	assert (session, "no session")

	local track = Session:new_audio_track (2, 2, nil, 1, "Voice", -1, ARDOUR.TrackMode.Normal, true):front ()
	local tone = ARDOUR.LuaAPI.new_luaproc (Session, "Timeline Tone")
	assert (not tone:isnil (), "Ardour did not find the timeline tone script")
	track:add_processor_by_index (tone, 0, nil, true)

	local pluginType = kind == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
	local plugin = ARDOUR.LuaAPI.new_plugin (Session, id, pluginType, "")
	assert (not plugin:isnil (), "Ardour could not load the plug-in")
	track:add_processor_by_index (plugin, 1, nil, true)
	report ("loaded", "yes")

	local count = 0
	for parameterName, _ in pairs (controls (plugin)) do
		count = count + 1
		report ("parameter", parameterName)
	end
	report ("parameters", count)

	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
	for run = 1, exports do
		export ("export" .. run)
	end
	Session:save_state ("", false, false, false, false, false)
	report ("saved", "yes")
	close_session ()

elseif phase == "edit" then
	load_session (dir, name)
	local track = Session:route_by_name ("Voice")
	local set = controls (pluginOf (track))
	for param, value in pairs (edits) do
		set[param]:set_value (value, PBD.GroupControlDisposition.NoGroup)
		report ("set:" .. param, set[param]:get_value ())
	end
	-- Ardour hands the values to the plug-in in its next cycles; the saved state is the plug-in's.
	ARDOUR.LuaAPI.usleep (1000000)
	-- Twice: the first starts from the plug-in as Ardour last reset it (before the edits);
	-- Ardour resets it after every export, so the second starts as a reopened session does.
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
	export ("edited1")
	export ("edited2")
	Session:save_state ("", false, false, false, false, false)
	report ("saved", "yes")
	close_session ()

else
	load_session (dir, name)
	-- The plug-in tells Ardour its restored values from its audio callback: let a few cycles run.
	ARDOUR.LuaAPI.usleep (1000000)
	report ("engine", AudioEngine:running ())
	local reopened = Session:route_by_name ("Voice")
	local again = (reopened ~= nil and not reopened:isnil ()) and pluginOf (reopened) or nil
	if again == nil then
		report ("reopened", "no")
	else
		report ("reopened", "yes")
		local read = controls (again)
		for param, _ in pairs (edits) do
			report ("value:" .. param, read[param] and read[param]:get_value () or "missing")
			report ("wanted:" .. param, edits[param])
		end
		Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
		export ("reopened")
	end
	close_session ()
end
