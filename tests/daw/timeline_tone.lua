ardour {
	["type"]    = "dsp",
	name        = "Timeline Tone",
	category    = "Utility",
	license     = "MIT",
	author      = "Fennick Audio tests",
	description = [[A 440 Hz sine at -6 dBFS computed from the transport position: every pass over the
same range plays the same samples, silence up to 0.5 s and then the sine from phase 0, unlike a
free-running generator. Silent while the transport stands.]]
}

function dsp_ioconfig () return { [1] = { audio_in = -1, audio_out = -1 } } end

local rate = 48000
function dsp_init (sampleRate) rate = sampleRate end

local peak = 0.501187 -- -6 dBFS
local hz = 440
-- Ardour runs a track somewhat ahead of the transport to make up for latency: silence before the
-- tone keeps its start inside the range every export plays.
local startSeconds = 0.5

function dsp_run (ins, outs, n_samples)
	local samples = {}
	if Session:transport_rolling () then
		local start = Session:transport_sample () - math.floor (startSeconds * rate)
		local step = 2 * math.pi * hz / rate
		for s = 1, n_samples do
			local position = start + s - 1
			-- A whole number of periods fit in one second: reducing the position keeps the
			-- argument small, and tone_input.py computes the same samples in the same steps.
			samples[s] = position < 0 and 0 or peak * math.sin ((position % rate) * step)
		end
	else
		for s = 1, n_samples do samples[s] = 0 end
	end
	for c = 1, #outs do outs[c]:set_table (samples, n_samples) end
end
